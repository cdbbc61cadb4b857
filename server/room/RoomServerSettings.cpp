/*
 * Builds the server's settings from environment variables and checks that the result can be
 * served. Each variable that is present replaces one default of the struct, and a numeric one must
 * first pass a range check of its own; an absent variable leaves the default alone. The required
 * secrets and the rules that span several settings are left to validate(), which fromEnvironment
 * does not call, so a caller can still change fields in between and have the final values checked.
 * Both refuse a bad value by throwing std::invalid_argument.
 */
#include "server/room/RoomServerSettings.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "server/auth/SecretPolicy.h"

namespace roomserver {

namespace {

// The whole text must be one decimal integer from low to high, both ends included. std::from_chars
// skips no leading spaces and takes no plus sign, and a number too big for long long comes back as
// an error. Empty text fails too, so a numeric variable set to nothing is refused instead of
// falling back to the default.
long long parseInteger(const std::string& name, const std::string& text, long long low, long long high) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer catches trailing text: "5000ms" parses as 5000 but stops at the "m". The
    // error code needs its own test because value stays 0 on a failed parse, and 0 is within
    // several of the ranges.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(name + " must be an integer from " + std::to_string(low) + " to " +
                                    std::to_string(high));
    return value;
}

}  // namespace

RoomServerSettings RoomServerSettings::fromEnvironment(
    const std::function<std::optional<std::string>(const std::string&)>& lookup) {
    // A given lookup replaces the process environment entirely: a name it does not know counts as
    // absent and is not sought there. A variable set to empty text still counts as present.
    auto get = [&](const std::string& name) -> std::optional<std::string> {
        if (lookup) return lookup(name);
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
    RoomServerSettings settings;
    if (auto v = get("RUMMY_ROOM_ADDRESS")) settings.address = *v;
    // Port 0 is allowed: the system then picks a free port when the server binds, and
    // RoomServer::port() reports it.
    if (auto v = get("RUMMY_ROOM_PORT"))
        settings.port = static_cast<int>(parseInteger("RUMMY_ROOM_PORT", *v, 0, 65535));
    if (auto v = get("RUMMY_ROOM_TOKEN_SECRET")) settings.tokenSecret = *v;
    if (auto v = get("RUMMY_ROOM_API_KEY")) settings.apiKey = *v;
    // An empty URL means no web API: the server then creates no settlement and no offers client.
    if (auto v = get("RUMMY_ROOM_WEB_API")) settings.webApiUrl = *v;
    if (auto v = get("RUMMY_ROOM_SERVICE_KEY")) settings.serviceKey = *v;
    if (auto v = get("RUMMY_ROOM_SETTLEMENT_TIMEOUT_MS"))
        settings.settlementTimeoutMillis =
            static_cast<int>(parseInteger("RUMMY_ROOM_SETTLEMENT_TIMEOUT_MS", *v, 100, 120'000));
    if (auto v = get("RUMMY_ROOM_OFFERS_REFRESH_SECONDS"))
        settings.offersRefreshSeconds =
            static_cast<int>(parseInteger("RUMMY_ROOM_OFFERS_REFRESH_SECONDS", *v, 1, 86'400));
    if (auto v = get("RUMMY_ROOM_IDLE_TIMEOUT"))
        settings.idleTimeoutSeconds = static_cast<int>(parseInteger("RUMMY_ROOM_IDLE_TIMEOUT", *v, 2, 3600));
    if (auto v = get("RUMMY_ROOM_KEEPALIVE_MS"))
        settings.keepAliveMillis = parseInteger("RUMMY_ROOM_KEEPALIVE_MS", *v, 100, 3'600'000);
    // The field is a double, but only whole numbers are read: "2.5" stops at the point and is
    // refused.
    if (auto v = get("RUMMY_ROOM_REQUESTS_PER_SECOND"))
        settings.requestsPerSecond = static_cast<double>(parseInteger("RUMMY_ROOM_REQUESTS_PER_SECOND", *v, 1, 100000));
    if (auto v = get("RUMMY_ROOM_REQUEST_BURST"))
        settings.requestBurst = static_cast<double>(parseInteger("RUMMY_ROOM_REQUEST_BURST", *v, 1, 100000));
    // Exactly "1" turns this on; other text, "true" included, turns it off without an error.
    if (auto v = get("RUMMY_ROOM_BENCH_ROOMS")) settings.benchRooms = *v == "1";
    if (auto v = get("RUMMY_ROOM_BENCH_INTERVAL_MS"))
        settings.benchIntervalMillis = parseInteger("RUMMY_ROOM_BENCH_INTERVAL_MS", *v, 10, 60'000);
    if (auto v = get("RUMMY_ROOM_CLOCK_SCALE"))
        settings.clockScale = static_cast<double>(parseInteger("RUMMY_ROOM_CLOCK_SCALE", *v, 1, 1000));
    if (auto v = get("RUMMY_ROOM_BOT_TABLES")) settings.table.botsOnly = *v == "1";
    if (auto v = get("RUMMY_ROOM_TICK_MS"))
        settings.tickMillis = static_cast<int>(parseInteger("RUMMY_ROOM_TICK_MS", *v, 1, 10'000));
    if (auto v = get("RUMMY_ROOM_ROOMS_PER_USER"))
        settings.maxRoomsPerUser = static_cast<std::size_t>(parseInteger("RUMMY_ROOM_ROOMS_PER_USER", *v, 1, 100'000));
    if (auto v = get("RUMMY_ROOM_CHAT_BYTES_PER_SECOND"))
        settings.chatBytesPerSecond =
            static_cast<double>(parseInteger("RUMMY_ROOM_CHAT_BYTES_PER_SECOND", *v, 64, 1'000'000));
    if (auto v = get("RUMMY_ROOM_ROOMS_PER_PAGE"))
        settings.roomsPerPage = static_cast<std::size_t>(parseInteger("RUMMY_ROOM_ROOMS_PER_PAGE", *v, 1, 5'000));
    // Fills an int field of whatever unit, since milliseconds, deck counts and a percentage go
    // through it as well. The limits are ints, so the narrowing cast loses nothing.
    auto seconds = [&](const char* name, int& field, int low, int high) {
        if (auto v = get(name)) field = static_cast<int>(parseInteger(name, *v, low, high));
    };
    TableSettings& table = settings.table;
    seconds("RUMMY_ROOM_TURN_SECONDS", table.turnSeconds, 5, 600);
    seconds("RUMMY_ROOM_EXTRA_SECONDS", table.extraSeconds, 0, 600);
    seconds("RUMMY_ROOM_START_COUNTDOWN", table.startCountdownSeconds, 0, 600);
    seconds("RUMMY_ROOM_DECLARE_SECONDS", table.declareSeconds, 5, 600);
    seconds("RUMMY_ROOM_NEXT_DEAL_SECONDS", table.nextDealSeconds, 1, 600);
    seconds("RUMMY_ROOM_DECKS_TWO", table.decksForTwo, 1, 4);
    seconds("RUMMY_ROOM_DECKS_MORE", table.decksForMore, 1, 4);
    // Each bound is checked alone here. A minimum of 5000 with the maximum left at 4000 gets
    // through and is refused by validate().
    seconds("RUMMY_ROOM_BOT_THINK_MIN_MS", table.botThinkMinMillis, 0, 60'000);
    seconds("RUMMY_ROOM_BOT_THINK_MAX_MS", table.botThinkMaxMillis, 0, 60'000);
    seconds("RUMMY_ROOM_FEE_PERCENT", table.feePercent, 0, 100);

    // The transport's defences.
    seconds("RUMMY_ROOM_AUTH_DEADLINE_MS", settings.authDeadlineMillis, 100, 600'000);
    if (auto v = get("RUMMY_ROOM_MAX_CONNECTIONS"))
        settings.maxConnections =
            static_cast<std::size_t>(parseInteger("RUMMY_ROOM_MAX_CONNECTIONS", *v, 1, 10'000'000));
    if (auto v = get("RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS"))
        settings.maxConnectionsPerAddress =
            static_cast<std::size_t>(parseInteger("RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS", *v, 1, 10'000'000));

    // The cores.
    if (auto v = get("RUMMY_ROOM_THREADS"))
        settings.threads = static_cast<std::size_t>(parseInteger("RUMMY_ROOM_THREADS", *v, 0, 1024));
    return settings;
}

// Stops at the first broken rule and changes nothing. The size rules move together: raising
// maxChatBytes from 1024 to 1400 still fits a frame (1400 * 6 + 1024 = 9424 of 65536) but needs a
// burst of 1400 * 6 + 256 = 8656, above the default 8192, so chatBurstBytes must grow with it.
void RoomServerSettings::validate() const {
    if (tokenSecret.empty())
        throw std::invalid_argument("RUMMY_ROOM_TOKEN_SECRET must be set (the web API's token_secret)");
    if (const auto weakness = auth::SecretPolicy::weakness(tokenSecret))
        throw std::invalid_argument("RUMMY_ROOM_TOKEN_SECRET is " + *weakness);
    if (apiKey.empty()) throw std::invalid_argument("RUMMY_ROOM_API_KEY must be set");
    if (!webApiUrl.empty() && serviceKey.empty())
        throw std::invalid_argument("the web API's service key (RUMMY_ROOM_SERVICE_KEY) must be set with --api");
    // Without a web API the key goes unused, so its strength is not examined.
    if (const auto weakness = webApiUrl.empty() ? std::nullopt : auth::SecretPolicy::weakness(serviceKey))
        throw std::invalid_argument("the web API's service key (RUMMY_ROOM_SERVICE_KEY) is " + *weakness);
    // Repeated for settings filled in by code: the server casts the port to unsigned short, which
    // would turn 65536 into 0.
    if (port < 0 || port > 65535) throw std::invalid_argument("port out of range");
    // A fast clock and tables of bots alone are for load tests; a real server never runs them.
    if (!benchRooms && (clockScale != 1 || table.botsOnly))
        throw std::invalid_argument("RUMMY_ROOM_CLOCK_SCALE and RUMMY_ROOM_BOT_TABLES need --bench-rooms");
    if (clockScale < 1 || clockScale > 1000) throw std::invalid_argument("the clock scale is 1 to 1000");
    // Whatever the server builds from a room's properties or a chat must fit one frame.
    if (maxPropertyBytes + 1024 > maxFrameBytes || maxChatBytes * 6 + 1024 > maxFrameBytes)
        throw std::invalid_argument("room properties and chat texts must stay well below the frame limit");
    // Room for one chat of the longest text however it escapes (six bytes a character at worst).
    if (chatBurstBytes < static_cast<double>(maxChatBytes * 6 + 256) || chatBytesPerSecond <= 0)
        throw std::invalid_argument("the chat budget must hold at least one chat of the longest length");
    if (table.botThinkMaxMillis < table.botThinkMinMillis)
        throw std::invalid_argument("RUMMY_ROOM_BOT_THINK_MAX_MS must not be below RUMMY_ROOM_BOT_THINK_MIN_MS");
    // None of these four has a variable above, so this guards values set in code. A client must
    // send something before it is authenticated, so an allowance of zero would shut everyone out.
    if (maxBurstQueuedBytes < maxQueuedBytesPerConnection || anonymousBytes == 0 || anonymousFrames < 1)
        throw std::invalid_argument("the send queue's burst limit is below its limit, or no frame may come first");
}

}  // namespace roomserver
