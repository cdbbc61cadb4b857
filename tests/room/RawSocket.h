#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace roomtest {

// A bare WebSocket to the room server for frames the client library would never send.
class RawSocket {
public:
    explicit RawSocket(int port);
    // From a chosen loopback address (127.0.0.2, say), and with the kernel's receive buffer shrunk to
    // `receiveBufferBytes` (0 leaves it) so that a peer that reads late falls behind at once. Throws when
    // the server refuses the WebSocket handshake.
    RawSocket(int port, const std::string& sourceAddress, int receiveBufferBytes = 0);
    ~RawSocket();

    void send(const std::string& frame);
    void sendBinary(const std::string& frame);
    // The next frame, or nothing when the deadline passes or the server closed the connection.
    std::optional<std::string> receive(std::chrono::milliseconds deadline = std::chrono::seconds(3));
    // The next answer (frames with an "id"), skipping pushes.
    std::optional<nlohmann::json> answer(std::chrono::milliseconds deadline = std::chrono::seconds(3));
    bool closedByServer() const { return closed_ && !timedOut_; }
    int closeCode() const { return closeCode_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool closed_ = false;
    bool timedOut_ = false;
    int closeCode_ = 0;
};

}  // namespace roomtest
