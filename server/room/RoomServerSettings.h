#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace roomserver {

struct RoomServerSettings {
    std::string address = "127.0.0.1";
    int port = 0;
    std::string tokenSecret;  // verifies the web API's session tokens; must be set
    std::string apiKey;       // the application key every connect must carry; must be set
    // Where cash tables settle their money: the web API server, http://HOST:PORT. Empty: no settlement.
    std::string webApiUrl;
    std::string serviceKey;  // the web API's service_key; required with webApiUrl, never logged
    int settlementTimeoutMillis = 5000;

    std::size_t maxFrameBytes = 64 * 1024;
    std::size_t maxChatBytes = 8 * 1024;
    std::size_t maxQueuedBytesPerConnection = 1024 * 1024;  // a peer that stops reading is dropped
    int idleTimeoutSeconds = 20;                            // pings at half of it
    double requestsPerSecond = 20;                          // per connection, token bucket
    double requestBurst = 40;
    int maxRecoveryAllowanceSeconds = 600;
    int defaultRecoveryAllowanceSeconds = 120;
    std::int64_t emptyRoomLifetimeMillis = 60'000;  // a room nobody joined is dropped after this
    std::size_t maxRooms = 100'000;
    int tickMillis = 2;                       // the server's clock step for the rooms
    std::int64_t keepAliveMillis = 5'000;     // "CONNECTION" from the table logic
    bool benchRooms = false;                  // rooms named "load" run the load-test logic
    std::int64_t benchIntervalMillis = 1000;  // how often a load-test room broadcasts

    // Reads RUMMY_ROOM_* through `lookup` (the process environment by default). Throws
    // std::invalid_argument when a value does not parse or the secret or key is missing.
    static RoomServerSettings fromEnvironment(
        const std::function<std::optional<std::string>(const std::string&)>& lookup = {});
    void validate() const;
};

}  // namespace roomserver
