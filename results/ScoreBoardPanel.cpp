/*
 * Opens the score board, fetches the rounds of the current table over the web and follows room
 * messages that change the game kind or the round. showDetailPanel raises the board and calls
 * fetch, whose result ends in onAnswer or onFailure; the first records the table in filledFor_,
 * the second compares against it to decide whether old rows may stay. Room messages arrive through
 * the listener set in OnEnable, and followVarient then shows or hides the button.
 */
#include "results/ScoreBoardPanel.h"

#include <exception>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "link/TurnManager.h"
#include "results/ResultPanelHistory.h"
#include "results/ScoreBoard.h"

using engine::Debug;
using nlohmann::json;

namespace Pellora {

namespace {
constexpr int kPointsTable = 1;

engine::Node* nodeOf(engine::Component* component) { return component ? &component->node() : nullptr; }
}  // namespace

void ScoreBoardPanel::Start() { followVarient(); }

void ScoreBoardPanel::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string&, const ChatMessage& message) { onRecivedMassage(message); });
}

// The request callbacks hold this panel's pointer, so they are cancelled when the panel goes out
// of use.
void ScoreBoardPanel::OnDisable() { requests_.cancelAll(); }

void ScoreBoardPanel::FixedUpdate() {
    // Turns by a fixed angle per call, so at 5 degrees 72 calls make a full circle.
    if (loading && loading->activeInHierarchy()) loading->rotation += kSpinDegrees;
}

void ScoreBoardPanel::followVarient() {
    const GameManager* game = GameManager::getInstance();
    // Without a game manager the button is hidden.
    Nodes::setShown(DetailBtn, game && game->Varient != kPointsTable);
}

void ScoreBoardPanel::showDetailPanel() {
    if (engine::Node* board = nodeOf(scoreBoard)) {
        board->setActive(true);
        board->setAsLastSibling();
    }
    fetch();
}

void ScoreBoardPanel::fetch() {
    // The table is copied into the callbacks, so a result is judged against the table that was
    // asked for even if the preference has changed since.
    const std::string table = engine().prefs().GetString(PrefKeys::TABLE_ID);
    // Until this table's answer is in, the round detail has nothing to show but this table's rounds.
    ScoreData = json::array();
    requests_.cancelAll();
    Nodes::setShown(loading, true);
    requests_.post(engine(), WebOperations::TABLE_INFO(table),
                   {.networkError =
                        [this, table](const std::string& error) {
                            Debug::Log("TABLE_INFO failed: " + error);
                            Nodes::setShown(loading, false);
                            onFailure(table);
                        },
                    .completed = [this] { Nodes::setShown(loading, false); },
                    .answer = [this, table](const WebAnswer& answer) { onAnswer(table, answer); },
                    .unreadable = [this, table] { onFailure(table); }});
}

void ScoreBoardPanel::onAnswer(const std::string& table, const WebAnswer& answer) {
    Debug::Log(answer.json().dump());
    // An empty array passes: the panel then reads "Rounds: 0" and loadCell shows its notice.
    if (!answer.isOk() || !answer.data().is_array()) {
        onFailure(table);
        return;
    }
    ScoreData = answer.data();
    filledFor_ = table;
    Nodes::setText(scoreBoardRound, "Rounds: " + std::to_string(ScoreData.size()));
    if (scoreBoard) scoreBoard->loadCell(ScoreData);
}

// A failed answer leaves this table's board as it was; another table's is not shown in its place.
void ScoreBoardPanel::onFailure(const std::string& table) {
    // With the board filled for table A, a failed fetch for A keeps its rows, while one for B
    // empties the board and filledFor_.
    if (filledFor_ == table) return;
    filledFor_.clear();
    Nodes::setText(scoreBoardRound, "");
    if (scoreBoard) scoreBoard->clearBoard();
}

void ScoreBoardPanel::showRoundDetailPanel() {
    if (engine::Node* detail = nodeOf(detailResult)) {
        detail->setActive(true);
        detail->setAsLastSibling();
    }
}

void ScoreBoardPanel::hidePanel() {
    Nodes::setShown(nodeOf(scoreBoard), false);
    Nodes::setShown(nodeOf(detailResult), false);
}

void ScoreBoardPanel::onRecivedMassage(const ChatMessage& message) {
    try {
        const json* msg = message.object();
        if (!msg) return;
        if (message.tag() == "ROOM_META") {
            const UserController* user = UserController::getInstance();
            // Another player's ROOM_META is ignored; only the local player's sets the game kind
            // here.
            if (!user || !MessageFields::isLocalPlayer(*msg, user->ConnectionId)) return;
            GameManager* game = GameManager::getInstance();
            if (!game) return;
            // Both read before either is kept, so a field that does not parse changes nothing.
            const std::int32_t type =
                MessageFields::has(*msg, "GameType") ? MessageFields::int32(*msg, "GameType") : game->GameType;
            const std::int32_t varient =
                MessageFields::has(*msg, "Verient") ? MessageFields::int32(*msg, "Verient") : game->Varient;
            game->GameType = type;
            game->Varient = varient;
            followVarient();
        } else if (message.tag() == "ROOM_INFO" && MessageFields::has(*msg, "ROUND")) {
            TurnManager* turn = TurnManager::getInstance();
            const std::int32_t round = MessageFields::int32(*msg, "ROUND");
            // The round only moves forward: with 3 kept, a late message saying 2 changes nothing.
            if (turn && round > turn->roundNumber) {
                turn->roundNumber = round;
                Debug::Log("Update Panel");
                Debug::Log("ResultPanelIsUpdate");
            }
        }
    } catch (const std::exception& error) {
        // A field that does not parse ends the handling of this message only; the exception does
        // not reach whoever raised the event.
        Debug::Log("ScoreBoardPanel: " + message.tag() + " not handled: " + error.what());
    }
}

}  // namespace Pellora
