#pragma once
#include "server/room/Peer.h"

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace roomserver {

class LinkWatch;
class RoomService;
class ServiceGate;
struct Mail;
struct RoomServerSettings;

// Where a connection of a server with several event loops lives: the gate every call into the service
// passes, the index of the connection's own loop, and that loop's keep-alive watch.
struct ConnectionHome {
    ServiceGate* gate = nullptr;
    std::size_t loop = 0;
    LinkWatch* watch = nullptr;
};

// One client's WebSocket on its event loop. It reports its frames and its end to the room service and
// writes the frames the service hands it, in order. A frame of a kind where only the latest counts replaces
// its unsent predecessor. A peer may fall behind in a burst, but one that stops reading while frames pile
// up is dropped rather than allowed to grow the server's memory. Before it authenticates, a connection has
// a deadline and a small budget of frames and bytes; binary frames close it.
// With a home, the service is called through the home's gate and what it hands the connection arrives as
// mail on the connection's own loop; without one (a connection alone on a loop, in tests), both are direct.
class ServerConnection : public Peer {
public:
    static std::shared_ptr<ServerConnection> create(boost::asio::ip::tcp::socket socket, RoomService& service,
                                                    const RoomServerSettings& settings,
                                                    std::function<void(ServerConnection*)> onFinished,
                                                    const ConnectionHome* home = nullptr);
    // On the connection's loop, as everything below.
    virtual void start() = 0;
    // Carries out what the service asked of this connection.
    virtual void receive(Mail& mail) = 0;
    // The keep-alive watch's look at the link: a ping once it has been silent for `pingAfter`, the end once
    // it has been for `cutAfter` with a ping unanswered. False once the connection has ended.
    virtual bool keepAlive(std::chrono::steady_clock::time_point now, std::chrono::nanoseconds pingAfter,
                           std::chrono::nanoseconds cutAfter) = 0;
    // Cuts the connection at once, without a close frame.
    virtual void abort() = 0;
    // The server stops: the frame being written is finished, the rest dropped, and a close frame
    // ("going away") sent.
    virtual void goingAway() = 0;
};

}  // namespace roomserver
