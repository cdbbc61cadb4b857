#pragma once
#include "server/room/Peer.h"

#include <boost/asio/ip/tcp.hpp>

#include <functional>
#include <memory>

namespace roomserver {

class RoomService;
struct RoomServerSettings;

// One client's WebSocket on the server thread. It reports its frames and its end to the room service and
// writes the frames the service hands it, in order. A frame of a kind where only the latest counts replaces
// its unsent predecessor. A peer may fall behind in a burst, but one that stops reading while frames pile
// up is dropped rather than allowed to grow the server's memory. Before it authenticates, a connection has
// a deadline and a small budget of frames and bytes; binary frames close it.
class ServerConnection : public Peer {
public:
    static std::shared_ptr<ServerConnection> create(boost::asio::ip::tcp::socket socket, RoomService& service,
                                                    const RoomServerSettings& settings,
                                                    std::function<void(ServerConnection*)> onFinished);
    virtual void start() = 0;
    // Cuts the connection at once, without a close frame.
    virtual void abort() = 0;
    // The server stops: the frame being written is finished, the rest dropped, and a close frame
    // ("going away") sent.
    virtual void goingAway() = 0;
};

}  // namespace roomserver
