/*
 * Stands in for the room-server client without any networking. Requests are logged as text in the
 * order they arrive, and the arguments of a property join or a room creation are also kept whole.
 * No method reports a result, so a test plays the server by calling the stored listener itself.
 */
#pragma once
#include <string>
#include <vector>

#include "roomclient/RoomServerClient.h"

// A room-server client that only records what it was asked, for the lobby's unit tests.
class RecordingRoomClient : public roomclient::RoomServerClient {
public:
    struct Created {
        std::string owner;
        int maxUsers = 0;
        roomclient::RoomProperties properties;
    };

    std::vector<std::string> calls;
    // Not owned, and null until registerListener is called; a later registration replaces it.
    roomclient::RoomServerListener* listener = nullptr;
    // The properties of the last property join and of the last room created.
    roomclient::RoomProperties wanted;
    Created created;

    void initialize(const std::string& appKey, const std::string& host, int port) override {
        calls.push_back("initialize " + appKey + " " + host + " " + std::to_string(port));
    }
    void setRecoveryAllowance(int seconds) override { calls.push_back("recovery " + std::to_string(seconds)); }
    void registerListener(roomclient::RoomServerListener* l) override { listener = l; }
    // The second argument is left out of the log, so a test can match on the user name alone.
    void connect(const std::string& userName, const std::string&) override { calls.push_back("connect " + userName); }
    void resumeSession(std::int64_t id, const std::string&) override {
        calls.push_back("resume " + std::to_string(id));
    }
    std::int64_t currentSessionId() const override { return 0; }
    void disconnect() override { calls.push_back("disconnect"); }
    void joinLobby() override { calls.push_back("joinLobby"); }
    void subscribeLobby() override { calls.push_back("subscribeLobby"); }
    void getAllRooms() override { calls.push_back("getAllRooms"); }
    void getLiveRoomInfo(const std::string& id) override { calls.push_back("getLiveRoomInfo " + id); }
    void createRoom(const std::string& name, const std::string& owner, int maxUsers,
                    const roomclient::RoomProperties& properties) override {
        // Only the name is logged; owner, size and properties go to created, which keeps the last
        // request only.
        calls.push_back("createRoom " + name);
        created = {owner, maxUsers, properties};
    }
    void joinRoom(const std::string& id) override { calls.push_back("joinRoom " + id); }
    void joinRoomWithProperties(const roomclient::RoomProperties& properties) override {
        calls.push_back("joinRoomWithProperties");
        wanted = properties;
    }
    void subscribeRoom(const std::string& id) override { calls.push_back("subscribeRoom " + id); }
    void leaveRoom(const std::string& id) override { calls.push_back("leaveRoom " + id); }
    void sendChat(const std::string& text) override { calls.push_back("sendChat " + text); }

    // Matches plain text at the start of an entry, so "joinRoom" also counts
    // "joinRoomWithProperties". Adding the id, as in "joinRoom 2077", tells them apart.
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 can match only at the very start of the entry.
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};
