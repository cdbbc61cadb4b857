/*
 * Answers the question about leaving the table: with no stored table id, yes just opens the lobby
 * if that screen exists; otherwise it leaves the table and disconnects. Both answers hide the
 * question.
 */
#include "table/QuitGame.h"

#include <string>

#include "account/PrefKeys.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameManager.h"

using engine::Debug;

namespace Pellora {

void QuitGame::yesAction() {
    auto& prefs = engine().prefs();
    Debug::Log("SelectedGameType " + std::to_string(prefs.GetInt(PrefKeys::GameType)));
    if (prefs.GetString(PrefKeys::TABLE_ID).empty()) {
        if (engine().hasScreen("RummyLobby")) engine().loadScreen("RummyLobby");
    } else {
        if (GameManager* game = GameManager::getInstance()) game->ChangeRoom = false;
        // The leave request comes before Disconnect, which would otherwise end the connection
        // first.
        TableCommands::leaveGame();
        prefs.SetString(PrefKeys::TABLE_ID, "");
        TableCommands::Disconnect();
    }
    node().setActive(false);
}

void QuitGame::noAction() { node().setActive(false); }

}  // namespace Pellora
