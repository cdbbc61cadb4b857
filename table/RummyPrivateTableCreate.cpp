/*
 * Fills the pop-up's label with the table number kept in the preferences each time it is enabled,
 * and builds the shared text from that same label, so what is sent is what the player sees.
 * Starting the game goes straight to the table commands.
 */
#include "table/RummyPrivateTableCreate.h"

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "lobby/LobbySettings.h"

namespace Pellora {

std::string RummyPrivateTableCreate::shareMessage(const std::string& tableNumber) {
    // With no LobbySettings service the link is empty and the message ends after "Now! ".
    const auto* settings = engine::Engine::getInstance().findService<LobbySettings>();
    const std::string link = settings ? settings->DownloadLink : std::string();
    return "Join me on Rummy Table No.-'" + tableNumber + "' for a game of rummy. Download the app Now! " + link;
}

void RummyPrivateTableCreate::OnEnable() { updateRoomID(engine().prefs().GetString(PrefKeys::TABLE_ID)); }

void RummyPrivateTableCreate::updateRoomID(const std::string& tableNumber) { Nodes::setText(TableCode, tableNumber); }

void RummyPrivateTableCreate::ShareCode() {
    const std::string number = TableCode && TableCode->text() ? TableCode->text()->text : std::string();
    GameController::shareText(shareMessage(number));
}

void RummyPrivateTableCreate::StartGame() { TableCommands::startGame(); }

}  // namespace Pellora
