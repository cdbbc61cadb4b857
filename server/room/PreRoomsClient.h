#pragma once
#include "server/room/TableOffers.h"

#include <chrono>
#include <memory>
#include <string>

namespace boost::asio {
class io_context;
}

namespace roomserver {

// Keeps the room server's copy of the web API's table offers fresh: posts "PRE_ROOMS" to the web API
// address of the server's own settings (never an address a client wrote), at once and then every
// refresh interval, sooner again after a failure. Each answer is read on the io_context's thread, the
// thread the rooms run on, so the offers need no lock. An answer that cannot be read keeps the offers
// already held. Beast stays out of this header.
class PreRoomsClient {
public:
    struct Options {
        std::string url;  // http://HOST:PORT, optionally with the endpoint's path (default /api/index.php)
        std::chrono::milliseconds refresh{60'000};
        std::chrono::milliseconds retry{2'000};  // after a failed fetch
        std::chrono::milliseconds timeout{5'000};
    };

    // Throws std::invalid_argument for an address it cannot post to.
    PreRoomsClient(boost::asio::io_context& io, Options options, std::shared_ptr<TableOffers> offers);
    ~PreRoomsClient();
    PreRoomsClient(const PreRoomsClient&) = delete;
    PreRoomsClient& operator=(const PreRoomsClient&) = delete;

    void start();
    void stop();
    int fetches() const;  // answers taken since the start, for tests

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace roomserver
