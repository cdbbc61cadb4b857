#include "lobby/LogOut.h"

#include "account/UserController.h"
#include "account/WebOperations.h"
#include "account/WebRequests.h"
#include "connection/RoomServerLink.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/GameManager.h"

void LogOut::Yes() {
    // The server ends the session, so the token stops working wherever a copy of it is. The answer does not
    // matter: the player is signed out here either way, and the token is forgotten below.
    engine().http().post(WebRequests::apiRequest(engine(), WebOperations::LOGOUT()),
                         [](const engine::HttpResponse&) {});
    UserController::clearStoredSession(engine());
    // The next player on this device starts from nothing: no record, balance, tokens or withdrawal right.
    if (UserController* user = UserController::getInstance()) user->forgetPlayer();
    if (GameManager* session = GameManager::getInstance()) {
        session->Withdrawal = false;
        session->AccessToken.clear();
    }
    Pellora::GameController::coin = 0;
    if (auto* link = Pellora::RoomServerLink::getInstance()) link->Close();
    node().setActive(false);
    if (!engine().hasScreen("LoginScene")) {
        engine::Debug::Log("log out: there is no login screen in this build");
        return;
    }
    engine().loadScreen("LoginScene");
}

void LogOut::No() { node().setActive(false); }
