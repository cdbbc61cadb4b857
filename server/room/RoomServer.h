#pragma once
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
#include "server/room/Settlement.h"

#include <chrono>
#include <memory>

namespace roomserver {

// The room server: a WebSocket listener in front of the room service, on one event loop per core it may
// use (or as the settings say). Connections and the rooms' ticks are spread over the loops; each
// connection's reads and writes stay on its own loop. run() blocks, running the first loop on the calling
// thread and the others on threads of their own; start() runs it on a thread of its own (for tests and
// embedding).
class RoomServer {
public:
    RoomServer(RoomServerSettings settings, const ServerClock& clock);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds at once, so port() is known before the server runs.
    int port() const;
    // The settlement with the web API the tables use (answers on the server thread); null when the
    // settings name no web API.
    Settlement* settlement() const;
    // With a web API: waits until the table offers have been fetched once, at most `limit`; true when
    // they have (or no web API is configured). Safe from any thread while the server runs.
    bool waitForOffers(std::chrono::milliseconds limit) const;
    void run();
    void start();
    // Sends every client a close frame ("going away"), waits briefly for them to close, cuts the rest and
    // ends run(); safe from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace roomserver
