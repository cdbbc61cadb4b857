/*
 * Handles the choice a player makes when a game has ended. Showing the panel posts a request for
 * the balance and starts listening to table messages; hiding it cancels requests still pending.
 * Both buttons go through leaveTable, except that "yes" at a private Points table rejoins in
 * place. The last steps differ: one route sets ChangeRoom and calls changeGame, the other
 * disconnects and loads the lobby.
 */
#include "results/GameResultPopUp.h"

#include <exception>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"

using engine::Debug;

namespace Pellora {

namespace {
constexpr int kPrivateTable = 2;
constexpr int kPointsTable = 1;
constexpr const char* kLobby = "RummyLobby";
}  // namespace

void GameResultPopUp::OnEnable() {
    refreshBalance();
    // The table deals on by itself: once the next deal starts here, the player has stayed and the question
    // no longer covers the cards.
    listen(GameController::onRecivedMassage, [this](const std::string&, const ChatMessage& message) {
        const std::string& tag = message.tag();
        if (tag == "START_DEAL" || tag == "TOSS_CARD" || tag == "CARDS_INFO") close();
    });
}

void GameResultPopUp::OnDisable() { requests_.cancelAll(); }

void GameResultPopUp::refreshBalance() {
    // The request is keyed by the user's ConnectionId, so without a user nothing is posted and the
    // shown balance stays as it was.
    const UserController* user = UserController::getInstance();
    if (!user) return;
    requests_.post(engine(), WebOperations::USER_INFO(user->ConnectionId),
                   {.networkError = {},
                    .completed = {},
                    .answer =
                        [](const WebAnswer& answer) {
                            Debug::Log("response user at game scene " + answer.json().dump());
                            const nlohmann::json& record = answer.record();
                            // An answer without "coin" ends here, so the stored balance keeps its
                            // old value and is not overwritten by a missing field.
                            if (!record.contains("coin")) {
                                Debug::Log("response user at game scene: no coin");
                                return;
                            }
                            const float coin = MessageFields::amount(record, "coin");
                            // The user is looked up again because the answer comes later, when the
                            // instance seen at posting time may be gone. The new value is stored
                            // before updateCoin, so whatever reacts to it can read the fresh
                            // balance.
                            if (UserController* owner = UserController::getInstance()) owner->Coin = coin;
                            GameController::updateCoin();
                        },
                    .unreadable = {}});
}

void GameResultPopUp::close() { node().setActive(false); }

// The room hears the player go before the table's id is forgotten, as quitting does.
void GameResultPopUp::leaveTable() {
    auto& prefs = engine().prefs();
    TableCommands::leaveGame();
    prefs.SetString(PrefKeys::TABLE_ID, "");
    prefs.SetInt(PrefKeys::ACTIVE_TABLE, 0);
}

void GameResultPopUp::yesAction() {
    try {
        GameManager* game = GameManager::getInstance();
        // A missing GameManager makes this false, so the player then takes the leaving route
        // below.
        const bool privatePoints =
            engine().prefs().GetInt(PrefKeys::GameMode) == kPrivateTable && game && game->Varient == kPointsTable;
        if (privatePoints) {
            // The seat is kept here: leaveTable is not run, so TABLE_ID and ACTIVE_TABLE stay set
            // for the next deal.
            TableCommands::reJoinNextGameRequest();
            close();
            return;
        }
        leaveTable();
        if (game) game->Table = TableType::None;
        close();
        Debug::Log("Changing Game");
        // ChangeRoom is set before changeGame, so code run by that call already finds the flag in
        // place.
        if (game) game->ChangeRoom = true;
        GameDelegate::changeGame();
    } catch (const std::exception& error) {
        Debug::Log(std::string("Message ") + error.what());
    }
}

void GameResultPopUp::noAction() {
    try {
        leaveTable();
        close();
        if (GameManager* game = GameManager::getInstance()) game->ChangeRoom = false;
        // Disconnecting comes after leaveTable, since the leave message still needs the
        // connection.
        TableCommands::Disconnect();
        if (engine().hasScreen(kLobby)) engine().loadScreen(kLobby);
    } catch (const std::exception& error) {
        Debug::Log(std::string("Message ") + error.what());
    }
}

}  // namespace Pellora
