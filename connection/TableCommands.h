#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The one place where the client's messages to the table are built and sent, and the table screen's
// component that switches its table controls and shows the loading overlay while not connected.
// Every message is a JSON object with "TAG" first, the other keys in their documented order, and every
// value a JSON string; "UPDATE_CARD" (built by the hand) is the one message with an array.
class TableCommands : public engine::Component {
public:
    // Widgets, set by the table screen's layout.
    engine::Node* InternetConnPopUp = nullptr;
    engine::Node* ConnectionError = nullptr;
    engine::Node* LoadingRefresh = nullptr;
    engine::Node* CreateRoom = nullptr;
    engine::Node* ManageRoom = nullptr;
    engine::Node* ChangeRoom = nullptr;
    engine::Node* LeaveRoom = nullptr;
    engine::Node* CurrentRoomID = nullptr;

    static void sendGameRequest();
    static void startGame();
    static void sendNewCardRequest();
    static void sendDealCardRequest();
    static void SendMyCard(const std::string& card1, const std::string& index);
    static void SendGroupDetail(const std::string& card1);
    static void allCardAreDone(int cardID);
    static void cardDeclare();
    static void finalCardDone();
    static void dropGame();
    static void EnableDrop(bool ena);
    static void sendSortDone();
    static void leaveGame();
    static void sendCardHistoryRequest(const std::string& name);
    static void checkSplitAmount();
    static void sendSplitRequest();
    static void acceptSplitRequest();
    static void declineSplitRequest();
    static void sendReJoinRequest();
    static void reJoinNextGameRequest();
    static void sendLastState(const std::string& state, int number);

    static void Disconnect();
    static void onChangeRoom();

    // Asks the room-server client to join the room with that id (a private table entered by its code).
    // A failure to ask is logged only; the server's refusal comes back as onRoomJoinDone.
    static void joinGame(const std::string& room);

    // The table screen's reconnect control.
    void recoverConnection();

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    using Fields = std::initializer_list<std::pair<const char*, std::string>>;
    static void send(const char* tag, Fields fields = {});
    static void sendText(const std::string& text);
    static std::string connectionId();
    static std::string tableId();

    void showOnly(engine::Node* control);
};
