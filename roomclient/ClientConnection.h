#pragma once
#include "roomclient/BeastRoomServerClient.h"
#include "roomclient/Endpoint.h"

#include <functional>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
namespace ssl {
class context;
}
}  // namespace boost::asio

namespace roomclient {

// One WebSocket connection of the client, plain or TLS. Lives on the network thread; every handler
// runs there. onClosed is called exactly once, whatever ended the connection.
class ClientConnection {
public:
    struct Handlers {
        std::function<void()> onOpen;
        std::function<void(const std::string&)> onFrame;
        std::function<void()> onClosed;
    };

    static std::shared_ptr<ClientConnection> create(boost::asio::io_context& io, const Endpoint& endpoint,
                                                    boost::asio::ssl::context* tls,
                                                    const BeastRoomServerClientOptions& options, Handlers handlers);
    virtual ~ClientConnection() = default;

    virtual void start() = 0;
    virtual void send(std::string frame) = 0;
    // Close handshake after the queued frames.
    virtual void close() = 0;
    // Drop the socket at once.
    virtual void abort() = 0;
};

}  // namespace roomclient
