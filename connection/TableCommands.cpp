/*
 * Turns table actions into JSON text and hands it to the RoomChat service, while the component
 * half reacts to game and connection events by showing or hiding widgets. The static senders go
 * through send, or straight to sendText when the text is ready made, so a failed send is logged
 * and starts connection recovery instead of throwing to the caller. These senders need a running
 * engine but no instance. The instance listens while enabled, sets its first widget state in Start
 * and then follows the session's connection state every frame.
 */
#include "connection/TableCommands.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ClientTags.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "link/RoomChat.h"
#include "link/RoomOperations.h"
#include "link/Tags.h"

using engine::Debug;
using Pellora::GameController;

// Without a user controller the id is empty, so a message still carries its PLAYER key.
std::string TableCommands::connectionId() {
    const UserController* user = UserController::getInstance();
    return user ? user->ConnectionId : std::string();
}

std::string TableCommands::tableId() { return engine::Engine::getInstance().prefs().GetString(Tags::TABLE_ID); }

// Looking up the service is inside the try as well, so a RoomChat that cannot be found is handled
// like a failed send: one log line, then recovery.
void TableCommands::sendText(const std::string& text) {
    try {
        engine::Engine::getInstance().service<RoomChat>().sendChat(text);
    } catch (const std::exception& error) {
        Debug::Log(error.what());
        GameController::recoverConnection();
    }
}

// Fields are written in list order, and a repeated key would overwrite the earlier value. For
// example, SendMyCard("5", "2") gives TAG, then VALUE "5", INDEX "2" and PLAYER, all as strings.
void TableCommands::send(const char* tag, Fields fields) {
    std::string text;
    try {
        // An ordered object keeps "TAG" first and the fields in the order given.
        nlohmann::ordered_json message;
        message[Tags::TAG] = tag;
        for (const auto& [key, value] : fields) message[key] = value;
        // Indent -1 gives one compact line, and false leaves non-ASCII characters unescaped. The
        // replace handler swaps invalid UTF-8, as a display name might hold, for the replacement
        // character; the default handler would throw and the message would be lost.
        text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& error) {
        Debug::Log(error.what());
        GameController::recoverConnection();
        // Stops here so that no empty text is sent. The send itself sits outside this try because
        // sendText handles its own failures, which keeps recovery to one call per message.
        return;
    }
    sendText(text);
}

void TableCommands::sendGameRequest() {
    const UserController* user = UserController::getInstance();
    send(ClientTags::GAME_REQUEST, {{"DISPLAY_NAME", user ? user->RealName : std::string()}});
    // Runs even when the request could not be sent, since send does not report failure. A throw
    // from startGame is logged and goes no further.
    try {
        GameDelegate::startGame();
    } catch (...) {
        Debug::Log("Some Error show");
    }
}

void TableCommands::startGame() { send("START_GAME"); }
void TableCommands::sendNewCardRequest() { send(ClientTags::REQUEST_NEW_CARD); }
void TableCommands::sendDealCardRequest() { send(ClientTags::REQUEST_DEAL_CARD); }

void TableCommands::SendMyCard(const std::string& card1, const std::string& index) {
    send(ClientTags::MY_CARD, {{"VALUE", card1}, {"INDEX", index}, {"PLAYER", connectionId()}});
}

void TableCommands::SendGroupDetail(const std::string& card1) { sendText(card1); }

void TableCommands::allCardAreDone(int cardID) {
    send(ClientTags::DONE, {{"PLAYER", connectionId()}, {"VALUE", std::to_string(cardID)}});
}

void TableCommands::cardDeclare() {
    // Set before sending, so the game counts as over locally even if the message fails.
    GameController::isGameOver = true;
    send(ClientTags::FINAL_CARD);
}

void TableCommands::finalCardDone() {
    GameController::isGameOver = true;
    send(ClientTags::FINAL_CARD_DONE);
}

void TableCommands::dropGame() { send(ClientTags::DROP, {{"PLAYER", connectionId()}}); }
void TableCommands::EnableDrop(bool ena) { send("AUTO_DROP", {{"VALUE", ena ? "True" : "False"}}); }
void TableCommands::sendSortDone() { send("SORT_DONE"); }
void TableCommands::leaveGame() { send(ClientTags::LEAVE_ROOM, {{"PLAYER", connectionId()}}); }
void TableCommands::sendCardHistoryRequest(const std::string& name) { send("PLAYER_CARD_REQUEST", {{"VALUE", name}}); }

void TableCommands::checkSplitAmount() {
    GameController::isGameOver = true;
    send("CHECK_SPLIT_AMOUNT");
}

void TableCommands::sendSplitRequest() { send("ASK_SPLIT"); }
void TableCommands::acceptSplitRequest() { send("ACCEPT_SPLIT"); }
void TableCommands::declineSplitRequest() { send("DECLINE_SPLIT"); }

void TableCommands::sendReJoinRequest() {
    const UserController* user = UserController::getInstance();
    // A user whose Name is "P1" gives the VALUE "P1 rejoined the game."
    send("RE_JOIN", {{"VALUE", (user ? user->Name : std::string()) + " rejoined the game."}});
}

void TableCommands::reJoinNextGameRequest() {
    const UserController* user = UserController::getInstance();
    send("READY_FOR_NEXT_DEAL", {{"VALUE", (user ? user->Name : std::string()) + " ready for the next game."}});
}

void TableCommands::sendLastState(const std::string& state, int number) {
    send(Tags::PLAYER_STATE, {{"STATE", state}, {"REQUEST_NUMBER", std::to_string(number)}});
}

void TableCommands::Disconnect() {
    // Set before leaveGame, so code run by that call can already tell leaving (false) from
    // changing rooms (true, in onChangeRoom).
    if (auto* session = GameManager::getInstance()) session->ChangeRoom = false;
    GameDelegate::leaveGame();
    Debug::Log("Leave from room " + tableId());
}

void TableCommands::onChangeRoom() {
    if (auto* session = GameManager::getInstance()) session->ChangeRoom = true;
    GameDelegate::changeGame();
    Debug::Log("Change room " + tableId());
}

void TableCommands::joinGame(const std::string& room) {
    try {
        engine::Engine::getInstance().service<RoomOperations>().joinRoom(room);
    } catch (const std::exception& error) {
        // Unlike a failed send, a failed join does not start connection recovery.
        Debug::Log(std::string("joinGame ") + room + ": " + error.what());
    }
}

void TableCommands::recoverConnection() {
    Nodes::setShown(LoadingRefresh, true);
    ListnerDelegate::makeConnection();
}

void TableCommands::showOnly(engine::Node* control) {
    // Passing LeaveRoom, for example, shows that one and hides the other three, so at most one of
    // these controls is shown after the call.
    for (engine::Node* each : {CreateRoom, ManageRoom, ChangeRoom, LeaveRoom}) Nodes::setShown(each, each == control);
}

// These subscriptions end on disable and are made again on each enable, so handlers capturing this
// do not pile up or run while the component is disabled.
void TableCommands::OnEnable() {
    listen(GameDelegate::onCreateGame, [this] { showOnly(CreateRoom); });
    listen(GameDelegate::onManageGame, [this] { showOnly(ManageRoom); });
    listen(GameDelegate::onLeaveGame, [this] { showOnly(LeaveRoom); });
    listen(GameDelegate::onChangeGame, [this] {
        showOnly(CreateRoom);
        engine().prefs().SetString(Tags::TABLE_ID, "");
        Debug::Log("Changing Game Open Create game");
    });
    listen(ListnerDelegate::onInternetDisconnected, [this] { Nodes::setShown(InternetConnPopUp, true); });
    listen(GameController::onRecoverConnection, [] {});
}

void TableCommands::Start() {
    showOnly(CreateRoom);
    Nodes::setShown(InternetConnPopUp, false);
    Nodes::setShown(ConnectionError, false);
    Nodes::setShown(LoadingRefresh, false);
    // Both the node and its text facet may be absent, so each is tested before the placeholder
    // text is cleared.
    if (CurrentRoomID && CurrentRoomID->text()) CurrentRoomID->text()->text.clear();
    engine().platform().setTargetFrameRate(30);
}

// Sets the overlay every frame, so this overrides what recoverConnection or Start chose. A missing
// session counts as not connected.
void TableCommands::Update() {
    const GameManager* session = GameManager::getInstance();
    const bool connected = session && session->connectionState == RoomConnectionState::Connected;
    Nodes::setShown(LoadingRefresh, !connected);
}
