#pragma once
#include "server/room/Peer.h"

#include <boost/asio/ip/tcp.hpp>

#include <functional>
#include <memory>

namespace roomserver {

class RoomService;
struct RoomServerSettings;

// One client's WebSocket on the server thread. It reports its frames and its end to the room service and
// writes the frames the service hands it, in order; a peer that stops reading while frames pile up past
// the limit is dropped rather than allowed to grow the server's memory.
class ServerConnection : public Peer {
public:
    static std::shared_ptr<ServerConnection> create(boost::asio::ip::tcp::socket socket, RoomService& service,
                                                    const RoomServerSettings& settings,
                                                    std::function<void(ServerConnection*)> onFinished);
    virtual void start() = 0;
    virtual void abort() = 0;
};

}  // namespace roomserver
