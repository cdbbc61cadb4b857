#pragma once
#include "roomclient/RoomServerClient.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace roomclient {

struct BeastRoomServerClientOptions {
    // A silent peer is taken for dead after this long; pings go out at half of it.
    std::chrono::milliseconds idleTimeout{6000};
    // TCP connect, TLS and WebSocket handshakes together, and the wait for the connect answer.
    std::chrono::milliseconds connectTimeout{10000};
    // Use TLS even when the host carries no "wss://" prefix.
    bool tls = false;
    // Extra trust anchor (PEM file) beside the system's, e.g. a test certificate.
    std::string caFile;
    std::size_t maxFrameBytes = 64 * 1024;
    // Where the client's own error lines go (a server frame it refused, ...); called through the poster,
    // so on the main thread. Without one they go to standard error.
    std::function<void(const std::string&)> log;
    // The room list is fetched page by page up to this many ids, so a server cannot make the list grow
    // without end.
    std::size_t maxRoomIds = 20000;
};

// The real room-server client: WebSocket (optionally TLS) on its own network thread. Every callback is
// handed to the poster, which the app wires to the main-thread queue, so the listener runs on the main
// thread in arrival order.
class BeastRoomServerClient final : public RoomServerClient {
public:
    using Poster = std::function<void(std::function<void()>)>;

    explicit BeastRoomServerClient(Poster poster, BeastRoomServerClientOptions options = {});
    ~BeastRoomServerClient() override;
    BeastRoomServerClient(const BeastRoomServerClient&) = delete;
    BeastRoomServerClient& operator=(const BeastRoomServerClient&) = delete;

    void initialize(const std::string& appKey, const std::string& host, int port) override;
    void setRecoveryAllowance(int seconds) override;
    void registerListener(RoomServerListener* listener) override;
    void connect(const std::string& userName, const std::string& authData) override;
    void resumeSession(std::int64_t sessionId, const std::string& userName) override;
    std::int64_t currentSessionId() const override;
    void disconnect() override;
    void joinLobby() override;
    void subscribeLobby() override;
    void getAllRooms() override;
    void getLiveRoomInfo(const std::string& roomId) override;
    void createRoom(const std::string& name, const std::string& owner, int maxUsers,
                    const RoomProperties& properties) override;
    void joinRoom(const std::string& roomId) override;
    void joinRoomWithProperties(const RoomProperties& properties) override;
    void subscribeRoom(const std::string& roomId) override;
    void leaveRoom(const std::string& roomId) override;
    void sendChat(const std::string& text) override;

    // For tests: drops the TCP connection at once without a close handshake, as a dying network does.
    void abortConnectionForTest();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace roomclient
