#include "lobby/LogOut.h"

#include "account/UserController.h"
#include "connection/RoomServerLink.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void LogOut::Yes() {
    UserController::clearStoredSession(engine());
    if (auto* link = Pellora::RoomServerLink::getInstance()) link->Close();
    node().setActive(false);
    if (!engine().hasScreen("LoginScene")) {
        engine::Debug::Log("log out: there is no login screen in this build");
        return;
    }
    engine().loadScreen("LoginScene");
}

void LogOut::No() { node().setActive(false); }
