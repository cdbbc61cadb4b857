/*
 * Turns server messages into the visibility of the table's panels, and reports this screen's event
 * state back through TableCommands. OnEnable subscribes to GameController, and onRecivedMassage
 * then dispatches on the message's tag. REQUEST_SHOW_CARD stores who made the show, a later
 * SYNCHRONIZE compares that player with the local one to set answering_, and START_DEAL clears
 * both, so the order in which these messages arrive matters.
 */
#include "table/GameSynchronize.h"

#include <array>
#include <exception>

#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "table/DeclarePanel.h"

using json = nlohmann::json;

using engine::Debug;

namespace Pellora {

namespace {
// Indexed by the value of EventState, so both lists must keep the same order: TURN is 8 and its
// text is entry 8, counting from 0. An entry left out at the end would be a null pointer, which
// stateName cannot turn into a string. These texts are sent to the server, so a respelling here
// changes the message.
constexpr std::array<const char*, 32> kStateNames = {"NONE",          "WAITING",
                                                     "START_GAME",    "TOSS",
                                                     "TOSS_WIN",      "DEALER",
                                                     "JOKER_CARD",    "CARD_DISTRIBUTION",
                                                     "TURN",          "PICK_A_CARD",
                                                     "DISCARD_CARD",  "DROP_GAME",
                                                     "SHOW",          "ASK_FOR_DEACLARE",
                                                     "DECLARE",       "INVALID_DECLARE",
                                                     "VALID_DECLARE", "ASK_TO_OTHER_PEOPLE_FOR_DECLARE",
                                                     "RESULT",        "REJOIN",
                                                     "LEAVE",         "ASK_FOR_REJOIN",
                                                     "REJOIN_PLAYER", "SPLIT_BUTTON",
                                                     "SPLIT_REQUEST", "ASK_FOR_SPLIT",
                                                     "ACCEPT_SPLIT",  "DECLINE_SPLIT",
                                                     "SPLIT_GAME",    "WINNER",
                                                     "NEXT_ROUND",    "FINISH_GAME"};

// Empty when there is no UserController yet.
std::string localId() {
    const UserController* user = UserController::getInstance();
    return user ? user->ConnectionId : std::string();
}

// A missing key counts as false, so a SYNCHRONIZE message hides each panel whose key it leaves
// out.
bool flag(const json& msg, const char* key) { return MessageFields::has(msg, key) && MessageFields::flag(msg, key); }
}  // namespace

// A negative value becomes a huge index in the cast, so one comparison catches values outside the
// table on either side and gives "NONE".
std::string GameSynchronize::stateName(EventState state) {
    const auto index = static_cast<std::size_t>(state);
    return index < kStateNames.size() ? kStateNames[index] : "NONE";
}

void GameSynchronize::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string& sender, const ChatMessage& message) { onRecivedMassage(sender, message); });
}

void GameSynchronize::synchronizedRequest() {
    TableCommands::sendLastState(stateName(currentState), ServerRequestCounter);
}

// answering_ alone is not enough: GAME_OBJECT_STATUS can hide the declare panel without clearing
// it, so the panel must also be visible.
bool GameSynchronize::answeringAnotherShow() const {
    return answering_ && DeclarePanel && DeclarePanel->activeInHierarchy();
}

void GameSynchronize::onRecivedMassage(const std::string& /*sender*/, const ChatMessage& message) {
    const json* msg = message.object();
    if (!msg) return;
    const std::string& tag = message.tag();
    try {
        if (tag == "REQUEST_SHOW_CARD") {
            // Kept for a later SYNCHRONIZE, which does not name the declarer in the fields read
            // here.
            declarer_ = MessageFields::text(*msg, "PLAYER");
        } else if (tag == "START_DEAL") {
            declarer_.clear();
            answering_ = false;
        } else if (tag == "SYNCHRONIZE" && MessageFields::isLocalPlayer(*msg, localId())) {
            synchronize(*msg);
        } else if (tag == "SYNCHRONIZE_GAME") {
            Debug::Log(message.text());
            Nodes::setShown(ResultPanel, flag(*msg, "RESULT_PANEL"));
            Nodes::setShown(MessagePanel, flag(*msg, "NEW_GAME"));
        } else if (tag == "GAME_OBJECT_STATUS" && MessageFields::isLocalPlayer(*msg, localId())) {
            objectStatus(*msg);
        }
    } catch (const std::exception& error) {
        // An exception ends the handling of this message only; panels already switched before it
        // stay as they are.
        Debug::Log("GameSynchronize: " + tag + " not handled: " + error.what());
    }
}

void GameSynchronize::synchronize(const json& msg) {
    const bool declaring = flag(msg, "DEACLARE");
    // Read before any panel changes, so an exception here leaves the screen untouched. TIME is
    // needed only while declaring.
    const std::int32_t seconds = declaring ? MessageFields::int32(msg, "TIME") : 0;
    Nodes::setShown(SortButton, flag(msg, "SORT"));
    Nodes::setShown(Accept_panel, flag(msg, "ACCEPT_PANEL"));
    Nodes::setShown(Final_Pop, flag(msg, "FINAL_POP"));
    if (declaring) {
        // A returning player is grouping for someone else's show unless it saw its own: its groups then
        // go in as the answer to that declaration, never as a declaration of its own.
        answering_ = declarer_ != localId();
        // A screen that saw no REQUEST_SHOW_CARD has an empty declarer_, which differs from a
        // known local id and so counts as another player's show. The flag stays set until code
        // such as JokerCardScript::jokercard clears it for the next deal.
        if (answering_) GameController::isGameOver = true;
        if (DeclarePanel)
            if (auto* panel = DeclarePanel->getComponent<Pellora::DeclarePanel>())
                panel->setCountdown(seconds, MessageFields::text(msg, "MESSAGE"));
    }
    // A synchronization without a declaration ends any earlier answer.
    if (!declaring) answering_ = false;
    Nodes::setShown(DeclarePanel, declaring);
    const bool message = flag(msg, "MESSAGE_PANEL");
    Nodes::setShown(MessagePanel, message);
    // The title keeps its old text when the message panel is hidden.
    if (message) Nodes::setText(MessageTitle, MessageFields::text(msg, "MESSAGE"));
}

// OBJECT picks one panel and VALUE shows or hides it; other numbers change nothing, and a missing
// VALUE hides the panel.
void GameSynchronize::objectStatus(const json& msg) {
    engine::Node* panel = nullptr;
    switch (MessageFields::int32(msg, "OBJECT")) {
        case 4:
            panel = ResultPanel;
            break;
        case 2:
            panel = DeclarePanel;
            break;
        case 1:
            panel = MessagePanel;
            break;
        default:
            return;
    }
    Nodes::setShown(panel, flag(msg, "VALUE"));
}

}  // namespace Pellora
