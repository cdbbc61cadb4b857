/*
 * Joins real room clients to a real server inside one test process. A test makes a queue and a
 * harness, starts the harness, then builds clients that take their port and tokens from it. The
 * clients' work goes through the queue to the test thread, and the callbacks end up in each
 * client's listener, where the test reads them. Queue and harness must outlive the clients, which
 * keep a reference to both.
 */
#pragma once
#include "roomclient/BeastRoomServerClient.h"
#include "server/auth/SessionToken.h"
#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace roomtest {

// Shared by the server's default settings and ServerHarness::token(), which must agree for the
// server to accept a token.
inline const std::string kSecret = "test-secret-0123456789abcdef-ghijklmn";
inline const std::string kApiKey = "test-app-key";

// The main-thread queue of a test: clients post to it from their network threads; the test thread drains
// it while it waits for a condition.
class TestQueue {
public:
    void post(std::function<void()> task);
    // Runs queued tasks until `done` holds or the deadline passes; true when it holds.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(5));
    // The returned function holds a pointer to this queue, so the queue must outlive every client
    // given it.
    roomclient::BeastRoomServerClient::Poster poster() {
        return [this](std::function<void()> task) { post(std::move(task)); };
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_; filled at the back and run from the front, so tasks keep the order in
    // which they were posted.
    std::deque<std::function<void()>> tasks_;
};

// Records every callback in arrival order.
class RecordingListener : public roomclient::RoomServerListener {
public:
    // These vectors have no lock: read them on the thread that runs the queue's tasks. They only
    // grow, so a test that repeats a request compares sizes or looks at the last entry.
    std::vector<int> connectResults;
    std::vector<int> disconnectResults;
    std::vector<int> chatResults;
    std::vector<int> lobbyJoins;
    std::vector<int> lobbySubscribes;
    std::vector<roomclient::RoomEvent> created, joined, subscribed, left;
    std::vector<roomclient::LiveRoomInfoEvent> liveInfos;
    std::vector<roomclient::AllRoomsEvent> allRooms;
    std::vector<roomclient::ChatEvent> chats;
    std::vector<std::string> notifications;  // "roomCreated <id>", "userJoinedRoom <id> <user>", ...

    void onConnectDone(int result) override { connectResults.push_back(result); }
    void onDisconnectDone(int result) override { disconnectResults.push_back(result); }
    void onSendChatDone(int result) override { chatResults.push_back(result); }
    void onJoinLobbyDone(const roomclient::LobbyEvent& e) override { lobbyJoins.push_back(e.result); }
    void onSubscribeLobbyDone(const roomclient::LobbyEvent& e) override { lobbySubscribes.push_back(e.result); }
    void onCreateRoomDone(const roomclient::RoomEvent& e) override { created.push_back(e); }
    void onJoinRoomDone(const roomclient::RoomEvent& e) override { joined.push_back(e); }
    void onSubscribeRoomDone(const roomclient::RoomEvent& e) override { subscribed.push_back(e); }
    void onLeaveRoomDone(const roomclient::RoomEvent& e) override { left.push_back(e); }
    void onGetLiveRoomInfoDone(const roomclient::LiveRoomInfoEvent& e) override { liveInfos.push_back(e); }
    void onGetAllRoomsDone(const roomclient::AllRoomsEvent& e) override { allRooms.push_back(e); }
    void onChatReceived(const roomclient::ChatEvent& e) override { chats.push_back(e); }
    void onRoomCreated(const roomclient::RoomData& room) override { notifications.push_back("roomCreated " + room.id); }
    void onUserJoinedRoom(const roomclient::RoomData& room, const std::string& user) override {
        notifications.push_back("userJoinedRoom " + room.id + " " + user);
    }
    void onUserLeftRoom(const roomclient::RoomData& room, const std::string& user) override {
        notifications.push_back("userLeftRoom " + room.id + " " + user);
    }
    void onUserJoinedLobby(const std::string& user) override { notifications.push_back("userJoinedLobby " + user); }
    void onUserLeftLobby(const std::string& user) override { notifications.push_back("userLeftLobby " + user); }
    // Only PLAYER is kept from the changed properties. A change to 2 in room 7 gives
    // "roomPropertyChanged 7 PLAYER=2"; a change without PLAYER still adds a line, ending in
    // "PLAYER=".
    void onRoomPropertyChanged(const roomclient::RoomData& room, const roomclient::RoomProperties& p,
                               const roomclient::RoomProperties&) override {
        auto it = p.find("PLAYER");
        notifications.push_back("roomPropertyChanged " + room.id + " PLAYER=" + (it == p.end() ? "" : it->second));
    }
};

// The real server on 127.0.0.1 with a clock the test moves.
class ServerHarness {
public:
    explicit ServerHarness(std::function<void(roomserver::RoomServerSettings&)> tune = {});
    ~ServerHarness();

    // To restart at the address existing clients already hold, call stop() and then start(port());
    // the default 0 may give another port.
    void start(int port = 0);
    void stop();
    // 0 until the first start(); stop() leaves the last value in place.
    int port() const { return port_; }
    roomserver::ManualClock& clock() { return clock_; }
    std::string token(const std::string& userId, std::int64_t validSeconds = 3600) const;
    // Copied by start(), so a later change takes effect only at the next start. token() signs with
    // kSecret whatever tokenSecret says here.
    roomserver::RoomServerSettings settings;

private:
    // Declared before server_, which is built on it, so it is destroyed later. It also keeps its
    // time across a stop and a new start.
    roomserver::ManualClock clock_;
    std::unique_ptr<roomserver::RoomServer> server_;
    int port_ = 0;
};

// One real client with its own listener, all posting to the test's queue.
struct TestClient {
    // The server must be started already, because the constructor reads its port once.
    TestClient(TestQueue& queue, const ServerHarness& server, std::string userId,
               roomclient::BeastRoomServerClientOptions options = {});

    // Connects and waits for the answer; true on result 0.
    bool connectAndWait(TestQueue& queue);

    std::string userId;
    const ServerHarness& server;
    // Declared before client, so it is destroyed after it and the pointer registered with the
    // client stays valid for the client's whole life.
    RecordingListener listener;
    roomclient::BeastRoomServerClient client;
};

}  // namespace roomtest
