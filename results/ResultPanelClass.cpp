/*
 * Runs the panel between two deals by turning server messages into visible controls. Opening it
 * resets the texts, the joker picture and the table's cards, then listeners pass each message
 * through handle, which picks the action by tag. Offers meant for one player are checked with
 * aboutMe first. The buttons send their requests through TableCommands, and the replies come back
 * as messages.
 */
#include "results/ResultPanelClass.h"

#include <exception>

#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/MessageFields.h"
#include "results/AcceptSplit.h"
#include "results/AskSplitPanel.h"
#include "results/SplitResult.h"
#include "table/JokerCardScript.h"
#include "table/RejoinPopUp.h"

using engine::Debug;
using nlohmann::json;

namespace Pellora {

namespace {
constexpr int kPointsTable = 1;
constexpr int kPracticeGame = 3;

// Without a user there is no id to compare, so the message counts as being about someone else.
bool aboutMe(const json& msg) {
    const UserController* user = UserController::getInstance();
    return user && MessageFields::isLocalPlayer(msg, user->ConnectionId);
}

// Lets the popups be passed to setShown without a null check at each call.
engine::Node* nodeOf(engine::Component* component) { return component ? &component->node() : nullptr; }
}  // namespace

std::string ResultPanelClass::totalScoreHeading() {
    const GameManager* game = GameManager::getInstance();
    // Only a Points table counts in coins or money; without a session or at another table the
    // heading is "Total Score".
    if (!game || game->Varient != kPointsTable) return "Total Score";
    return game->GameType == kPracticeGame ? "Coins" : "Amount(Rs)";
}

void ResultPanelClass::OnEnable() {
    GameDelegate::clearFinish();
    Nodes::setText(TotalScoreText, totalScoreHeading());
    Nodes::setShown(nodeOf(rejoinPopUP), false);
    Nodes::setText(playerMessage, "");
    if (JokerCard && JokerCard->image()) {
        // An empty joker and "-1" both mean that the joker is not known, and both show the picture
        // "cards/-1".
        const bool known = !JokerCardScript::jokerCard.empty() && JokerCardScript::jokerCard != "-1";
        JokerCard->image()->sprite = "cards/" + (known ? JokerCardScript::jokerCard : std::string("-1"));
    }
    listen(GameController::onRecivedMassage,
           [this](const std::string&, const ChatMessage& message) { onRecivedMassage(message); });
    listen(ListnerDelegate::onRoomJoinDone, [this](const RoomResult& result) { onRoomJoinDone(result); });
    GameController::resetPlayer();
    GameController::removeAllCards();
}

void ResultPanelClass::OnDisable() {
    Nodes::setShown(nodeOf(acceptSplit), false);
    // The table is cleared again on closing, so cards and player state that changed while the
    // panel was open do not stay behind.
    GameController::resetPlayer();
    GameController::removeAllCards();
}

void ResultPanelClass::onRoomJoinDone(const RoomResult& result) {
    // Result 0 closes the panel; with another result it stays open.
    if (result.result == 0) node().setActive(false);
}

void ResultPanelClass::onRecivedMassage(const ChatMessage& message) {
    try {
        const json* msg = message.object();
        if (msg) handle(message.tag(), *msg);
    } catch (const std::exception& error) {
        Debug::Log("ResultPanelClass: " + message.tag() + " not handled: " + error.what());
    }
}

void ResultPanelClass::handle(const std::string& tag, const json& msg) {
    // These tags show that play or waiting has moved on, so the panel gives way whoever the
    // message is about.
    if (tag == "TIME" || tag == "NEW_GAME_WAITING" || tag == "TOSS_CARD" || tag == "TURN" || tag == "CARDS_INFO") {
        node().setActive(false);
    } else if (tag == "SHOW_SPLIT_BUTTON") {
        if (aboutMe(msg)) Nodes::setShown(SplitButton, true);
    } else if (tag == "HIDE_SPLIT_BUTTON") {
        // Open questions are closed along with the button, since an answer to them would come too
        // late. There is no aboutMe check: the message holds for everyone at the table.
        hideSplitQuestions();
        Nodes::setShown(SplitButton, false);
    } else if (tag == "REQUEST_FOR_SPLIT") {
        // The question is for one player; the others at the table get the same message and leave
        // it alone.
        if (!aboutMe(msg) || !acceptSplit) return;
        acceptSplit->node().setActive(true);
        acceptSplit->node().setAsLastSibling();
        acceptSplit->setMessage(MessageFields::text(msg, "VALUE"));
    } else if (tag == "SPLIT_RESULT") {
        // Shares that are not final are left to AskSplitPanel. ResultController acts on the final
        // message too, so open() can run twice for one result if both hold the same panel.
        if (MessageFields::flag(msg, "FINAL") && splitResultPanel)
            splitResultPanel->open(MessageFields::array(msg, "DATA"));
    } else if (tag == "CANCEL_SPLIT") {
        engine().platform().showToast(MessageFields::text(msg, "VALUE"));
    } else if (tag == "SHOW_REJOIN_BUTTON") {
        if (!aboutMe(msg)) return;
        // The popup now puts the question, so the separate button is hidden to avoid two ways of
        // asking for the same thing.
        Nodes::setShown(ReJoinButton, false);
        if (rejoinPopUP) {
            rejoinPopUP->setMessage(MessageFields::text(msg, "VALUE"));
            rejoinPopUP->node().setActive(true);
            rejoinPopUP->node().setAsLastSibling();
        }
        rejoinGame = true;
    } else if (tag == "RE_JOIN") {
        Nodes::setText(playerMessage, MessageFields::text(msg, "VALUE"));
    }
}

void ResultPanelClass::hideSplitQuestions() {
    Nodes::setShown(nodeOf(acceptSplit), false);
    Nodes::setShown(nodeOf(askSplitPanel), false);
}

void ResultPanelClass::sendReJoinAction() {
    // The button goes before the request is sent, so a second tap cannot send it twice.
    Nodes::setShown(ReJoinButton, false);
    TableCommands::sendReJoinRequest();
}

void ResultPanelClass::showSplitAskPopUp() {
    // This asks the server for the proposed shares, which arrive as a "SPLIT_RESULT" that is not
    // final while the panel below is shown.
    TableCommands::checkSplitAmount();
    if (askSplitPanel) {
        askSplitPanel->node().setActive(true);
        askSplitPanel->node().setAsLastSibling();
    }
}

}  // namespace Pellora
