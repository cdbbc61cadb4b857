/*
 * Handles the offer to rejoin: yes sends the request, no gives up the table, and both hide the
 * pop-up.
 */
#include "table/RejoinPopUp.h"

#include <exception>

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameManager.h"

using engine::Debug;

namespace Pellora {

void RejoinPopUp::setMessage(const std::string& message) { Nodes::setText(PopUpMessage, message); }

void RejoinPopUp::YesAction() {
    TableCommands::sendReJoinRequest();
    node().setActive(false);
}

void RejoinPopUp::NoAction() {
    try {
        // The stored id is cleared and the pop-up hidden before leaveGame, so an exception there
        // is logged with both already done.
        engine().prefs().SetString(PrefKeys::TABLE_ID, "");
        node().setActive(false);
        if (GameManager* game = GameManager::getInstance()) game->ChangeRoom = false;
        TableCommands::leaveGame();
    } catch (const std::exception& error) {
        Debug::Log(std::string("Message ") + error.what());
    }
}

}  // namespace Pellora
