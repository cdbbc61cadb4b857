#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "link/RoomOperations.h"

class ChatMessage;
struct LiveRoomInfo;
struct RoomResult;

namespace engine {
class Node;
}

namespace Pellora {

// The table screen's first panel: it finds the player's room. A second after it is shown it decides
// from the stored choices how to reach one (rejoin the stored room, make a room from an offer, join any
// public room of the chosen kind or create one, create a private room, or ask for a private room's
// code), turns a spinner and writes status lines while the room server answers, and hands over to the
// managing panel once the server's "ROOM_META" names this player.
class CreateTable : public engine::Component {
public:
    static constexpr double kSearchDelaySeconds = 1.0;
    static constexpr double kJoinNewRoomSeconds = 2.0;
    static constexpr double kCreateAfterFailedJoinSeconds = 1.0;
    static constexpr float kDegreesPerStep = 5;
    // A refused subscription is asked for again at once, this many times in all.
    static constexpr int kSubscribeAttempts = 3;
    // Room ids are decimal; a private table's has nine digits. Longer input is refused unsent.
    static constexpr std::size_t kMaxRoomIdDigits = 12;

    static constexpr const char* kFetching = "Fetching Table";
    static constexpr const char* kFetchingBanner = "Fetching table";
    static constexpr const char* kCreating = "Creating new table.";
    static constexpr const char* kJoiningTable = "Joining Table";
    static constexpr const char* kJoinBanner = "Join table";
    static constexpr const char* kJoiningStatus = "Joining table";
    static constexpr const char* kJoined = "Table joined successfully.";
    static constexpr const char* kFull = "Sorry, This table is full. Get back to the lobby to join a new table.";
    static constexpr const char* kSubscribeFailed =
        "The table could not be opened. Press retry or get back to the lobby.";
    // The room server refused to make the table (one it does not offer, or it holds too many): said, so
    // the spinner does not turn for nothing while the player waits.
    static constexpr const char* kNotCreated = "This table could not be made. Get back to the lobby to choose another.";
    static constexpr const char* kEmptyRoomId = "Please enter room id.";
    static constexpr const char* kBadRoomId = "Please enter a valid room id.";
    static constexpr const char* kLobby = "RummyLobby";

    // Set by the layout.
    engine::Node* Ring = nullptr;
    engine::Node* _statusText = nullptr;
    // Shown only while a retry has a room to join: after a refused join or subscription.
    engine::Node* RetryButton = nullptr;
    // The panel's picture and contents; the table's waiting overlay, when the screen has one, says the
    // same while the search runs, so the panel shows only where the overlay does not, or once the search
    // has stopped and the player has a choice to make.
    engine::Node* Look = nullptr;
    engine::Node* WaitingOverlay = nullptr;

    // The room a retry joins: one that was actually being joined, "0" while none is.
    std::string roomID = "0";

    std::string Status() const { return status_; }
    void Status(const std::string& text);

    // The decision (a delayed task of the panel) and its steps.
    void FindRoom();
    void createRoom();
    void createRoom(std::int32_t preRoomId);
    // Buttons.
    void JoinRooms();
    void BackAction();
    // The join-by-code entry: a decimal room id, checked before anything is sent. Returns the toast
    // shown when it is refused, or nothing when the join was asked for.
    const char* joinByCode(const std::string& code);
    static bool isRoomId(const std::string& text);

    // The property table of a new or wanted room, in the documented order of keys.
    static RoomOperations::Properties roomProperties(bool withPreRoom, std::int32_t preRoomId = 0);
    // Leaves the room the screen was in or was joining, forgets it as the player's table and opens the
    // lobby: what back from the table search and the loading overlay's close do.
    static void leaveToLobby(const std::string& joiningRoom = {});

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

    // Room-server callbacks.
    void onRoomCreatedDone(const RoomResult& room);
    void onRoomJoinDone(const RoomResult& room);
    void onRoomSubscribeDone(const RoomResult& room);
    void onGetRoomInfo(const LiveRoomInfo& info);
    void onRecivedMassage(const std::string& sender, const ChatMessage& message);

private:
    void join(const std::string& room);
    void joinByProperties();
    void subscribe(const std::string& room);
    void onRoomMeta(const ChatMessage& message);
    static void banner(const std::string& text);
    static bool publicSearch();

    std::string status_;
    // A join this panel asked for is outstanding; other joins (the link's own) are not its business.
    bool awaitingJoin_ = false;
    std::string subscribing_;
    int subscribeAttempts_ = 0;
};

}  // namespace Pellora
