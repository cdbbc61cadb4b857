#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "roomclient/RoomServerClient.h"

// A room-server client that answers the lobby's room requests from a scripted set of live rooms, one
// frame later as the real client does (through the main-thread poster it is given); every other
// request is counted and left unanswered. For the room list's pictures and frame figures, where a
// real server's allowance of requests a second would stretch a fill of thousands of rooms to minutes.
class ScriptedRoomLobby : public roomclient::RoomServerClient {
public:
    using Poster = std::function<void(std::function<void()>)>;

    explicit ScriptedRoomLobby(Poster poster) : post_(std::move(poster)) {}

    // The rooms in the order the all-rooms answer lists them.
    std::vector<std::string> order;
    std::map<std::string, roomclient::LiveRoomInfoEvent> rooms;
    int liveInfoRequests = 0;
    int otherRequests = 0;

    void add(const std::string& id, int seats, roomclient::RoomProperties properties) {
        order.push_back(id);
        rooms[id] = roomclient::LiveRoomInfoEvent{0, {id, "rummy", "game", seats}, std::move(properties), {}};
    }

    void initialize(const std::string&, const std::string&, int) override {}
    void setRecoveryAllowance(int) override {}
    void registerListener(roomclient::RoomServerListener* listener) override { listener_ = listener; }
    // The link connects and joins the lobby at once.
    void connect(const std::string&, const std::string&) override {
        post_([this] {
            if (listener_) listener_->onConnectDone(0);
        });
    }
    void resumeSession(std::int64_t, const std::string&) override { ++otherRequests; }
    std::int64_t currentSessionId() const override { return 0; }
    void disconnect() override {}
    void joinLobby() override {
        post_([this] {
            if (listener_) listener_->onJoinLobbyDone({0});
        });
    }
    void subscribeLobby() override {
        post_([this] {
            if (listener_) listener_->onSubscribeLobbyDone({0});
        });
    }
    void getAllRooms() override {
        post_([this] {
            if (listener_) listener_->onGetAllRoomsDone({0, order});
        });
    }
    void getLiveRoomInfo(const std::string& roomId) override {
        ++liveInfoRequests;
        post_([this, roomId] {
            if (!listener_) return;
            const auto it = rooms.find(roomId);
            listener_->onGetLiveRoomInfoDone(
                it != rooms.end() ? it->second : roomclient::LiveRoomInfoEvent{2, {roomId, "", "", 0}, {}, {}});
        });
    }
    void createRoom(const std::string&, const std::string&, int, const roomclient::RoomProperties&) override {
        ++otherRequests;
    }
    void joinRoom(const std::string&) override { ++otherRequests; }
    void joinRoomWithProperties(const roomclient::RoomProperties&) override { ++otherRequests; }
    void subscribeRoom(const std::string&) override { ++otherRequests; }
    void leaveRoom(const std::string&) override { ++otherRequests; }
    void sendChat(const std::string&) override { ++otherRequests; }

    // A public cash table's properties as the table screen creates them.
    static roomclient::RoomProperties table(int verient, int verientType, const std::string& price, int seated) {
        return {{"GameType", "1"},
                {"Verient", std::to_string(verient)},
                {"VerientType", std::to_string(verientType)},
                {"GameMode", "1"},
                {"Price", price},
                {"DOMAIN", "http://127.0.0.1:8080/api/index.php"},
                {"PLAYER", std::to_string(seated)}};
    }

private:
    Poster post_;
    roomclient::RoomServerListener* listener_ = nullptr;
};
