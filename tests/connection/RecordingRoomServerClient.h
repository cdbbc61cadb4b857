/*
 * Lets tests drive code that needs a room server without any network. The operations go through
 * one private helper that checks for a planned failure before it writes the journal line, so a
 * refused call leaves no trace there. A test steers the client through its public fields and plays
 * the server's part by calling the listener, which is null until the code under test registers
 * one.
 */
#pragma once
#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "roomclient/RoomServerClient.h"

// The unit tests' room-server client: records every call as one line ("connect 1001 token") in a
// journal that outlives it, answers nothing by itself (the test calls the registered listener), and
// throws std::logic_error from the operations named in `failing`, as a client in the wrong state does.
class RecordingRoomServerClient final : public roomclient::RoomServerClient {
public:
    using Journal = std::vector<std::string>;

    // By default each client gets a fresh journal. Pass one in to keep reading it after the client
    // is gone, or to collect the lines of several clients in one order.
    explicit RecordingRoomServerClient(std::shared_ptr<Journal> journal = std::make_shared<Journal>())
        : journal_(std::move(journal)) {}

    // Not owned. Registering null clears it again.
    roomclient::RoomServerListener* listener = nullptr;
    std::int64_t sessionId = 0;
    // Holds operation names exactly as they are journalled, such as "connect".
    std::set<std::string> failing;

    const Journal& calls() const { return *journal_; }
    std::shared_ptr<Journal> journal() const { return journal_; }
    // How many calls start with this operation name.
    std::size_t count(const std::string& operation) const {
        // A line matches if it is the bare name or the name followed by a space. So counting
        // "joinRoom" includes "joinRoom 7" but not "joinRoomWithProperties".
        return static_cast<std::size_t>(std::count_if(journal_->begin(), journal_->end(), [&](const std::string& line) {
            return line == operation || line.rfind(operation + " ", 0) == 0;
        }));
    }
    std::string last() const { return journal_->empty() ? std::string() : journal_->back(); }

    void initialize(const std::string& appKey, const std::string& host, int port) override {
        record("initialize", appKey + " " + host + " " + std::to_string(port));
    }
    void setRecoveryAllowance(int seconds) override { record("setRecoveryAllowance", std::to_string(seconds)); }
    void registerListener(roomclient::RoomServerListener* l) override {
        // Recorded before the pointer is stored, so a refused registration keeps the old listener.
        // A real listener leaves the bare name, null leaves "registerListener none".
        record("registerListener", l ? "" : "none");
        listener = l;
    }
    void connect(const std::string& userName, const std::string& authData) override {
        // Empty auth data still leaves the space after the user name, so the line is then "connect
        // 1001 ".
        record("connect", userName + " " + authData);
    }
    void resumeSession(std::int64_t id, const std::string& userName) override {
        record("resumeSession", std::to_string(id) + " " + userName);
    }
    // Can be made to fail like the others but writes no line, so reading the id doesn't disturb
    // last() or the counts.
    std::int64_t currentSessionId() const override {
        if (failing.count("currentSessionId")) throw std::logic_error("currentSessionId refused");
        return sessionId;
    }
    void disconnect() override { record("disconnect"); }
    void joinLobby() override { record("joinLobby"); }
    void subscribeLobby() override { record("subscribeLobby"); }
    void getAllRooms() override { record("getAllRooms"); }
    void getLiveRoomInfo(const std::string& roomId) override { record("getLiveRoomInfo", roomId); }
    // The room's properties are left out of the journal line, so a test can't check them through
    // it.
    void createRoom(const std::string& name, const std::string& owner, int maxUsers,
                    const roomclient::RoomProperties&) override {
        record("createRoom", name + " " + owner + " " + std::to_string(maxUsers));
    }
    void joinRoom(const std::string& roomId) override { record("joinRoom", roomId); }
    void joinRoomWithProperties(const roomclient::RoomProperties&) override { record("joinRoomWithProperties"); }
    void subscribeRoom(const std::string& roomId) override { record("subscribeRoom", roomId); }
    void leaveRoom(const std::string& roomId) override { record("leaveRoom", roomId); }
    void sendChat(const std::string& text) override { record("sendChat", text); }

private:
    void record(const std::string& operation, const std::string& arguments = "") {
        // Has to come before the push, or a failed operation would be counted as made.
        if (failing.count(operation)) throw std::logic_error(operation + " refused");
        journal_->push_back(arguments.empty() ? operation : operation + " " + arguments);
    }

    std::shared_ptr<Journal> journal_;
};
