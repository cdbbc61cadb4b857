#pragma once
#include "server/room/DealDeck.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace roomserver {

class Settlement;

// How a rummy table plays; every duration is on the server's clock, so tests run it in virtual time.
struct TableSettings {
    int turnSeconds = 30;           // a turn's normal time
    int extraSeconds = 30;          // each player's extra-time bank for a deal, spent after the normal time
    int startCountdownSeconds = 5;  // from two seated players to the deal
    int declareSeconds = 30;        // to send the final groups after a show
    int nextDealSeconds = 10;       // from the result to the next deal
    int decksForTwo = 1;            // packs (each with one printed joker) for a two-seat deal
    int decksForMore = 2;           // for three to six seats
    int missedTurnsToDrop = 3;      // turns that time out before the player is dropped
    int botThinkMinMillis = 1000;   // a practice bot's pause before each move
    int botThinkMaxMillis = 4000;
    int feePercent = 10;        // the platform's share of a cash deal's winnings, rounded down to the paisa
    int refusalsPerSecond = 4;  // refusals one player can make the table send; more are dropped unanswered
    // The deck seed of each deal; random unless a test fixes it.
    std::function<DealDeck::Seed(int dealNumber)> seedSource;
    // Tests only: rearranges the seeded order to give chosen hands (the record's seed then no longer
    // explains the deal). A real table never sets it.
    std::function<void(std::vector<DealDeck::Card>& order)> stackDeck;
    // Load tests only (with the server's benchRooms): a practice table seats a bot in every seat as soon
    // as anyone joins and plays on with bots alone.
    bool botsOnly = false;
    // Money for cash tables ("GameType" 1); without one, cash tables play for points only.
    std::shared_ptr<Settlement> settlement;
};

struct RoomServerSettings {
    std::string address = "127.0.0.1";
    int port = 0;
    std::string tokenSecret;  // verifies the web API's session tokens; must be set
    std::string apiKey;       // the application key every connect must carry; must be set
    // Where cash tables settle their money: the web API server, http://HOST:PORT. Empty: no settlement.
    std::string webApiUrl;
    std::string serviceKey;  // the web API's service_key; required with webApiUrl, never logged
    int settlementTimeoutMillis = 5000;
    // How often the table offers ("PRE_ROOMS") that new table rooms are checked against are fetched
    // again from the web API; only with webApiUrl.
    int offersRefreshSeconds = 60;

    std::size_t maxFrameBytes = 64 * 1024;
    std::size_t maxChatBytes = 1024;                        // one chat text; see the chat budget below
    std::size_t maxQueuedBytesPerConnection = 1024 * 1024;  // a peer that stops reading is dropped
    int idleTimeoutSeconds = 20;                            // pings at half of it
    double requestsPerSecond = 20;                          // per connection, token bucket
    double requestBurst = 40;
    int maxRecoveryAllowanceSeconds = 600;
    int defaultRecoveryAllowanceSeconds = 120;
    std::int64_t emptyRoomLifetimeMillis = 60'000;  // a room nobody joined is dropped after this
    std::size_t maxRooms = 100'000;
    int tickMillis = 1;                       // the server's clock step for the rooms
    std::int64_t keepAliveMillis = 5'000;     // "CONNECTION" from the table logic
    bool benchRooms = false;                  // rooms named "load" run the load-test logic
    std::int64_t benchIntervalMillis = 1000;  // how often a load-test room broadcasts
    // Load tests only (with benchRooms): the server's clock runs this many times faster than the wall, so
    // turns, bot pauses and countdowns shrink by as much.
    double clockScale = 1;
    TableSettings table;

    // What one user may put on the server and make it send. A room's properties go out with every lobby
    // and room push about it, so they stay a small fraction of a frame; a member's chat is charged in
    // bytes, so a room whose every member chats at the limit still fits each member's send queue
    // (64 members x the burst is about half of maxQueuedBytesPerConnection).
    std::size_t maxPropertyBytes = 8 * 1024;  // all of a room's properties, as JSON on the wire
    std::size_t maxPropertyCount = 32;
    std::size_t maxPropertyKeyBytes = 64;
    std::size_t maxPropertyValueBytes = 1024;
    double chatBytesPerSecond = 2 * 1024;  // a member's chat budget, token bucket in bytes
    double chatBurstBytes = 8 * 1024;
    std::size_t maxRoomsPerUser = 20;  // rooms a user created that still exist
    // Room ids in one "getAllRooms" answer: 2,000 seven-digit ids are about 20 KB, and the longest list the
    // app takes (20,000) is then ten requests, well inside one connection's burst.
    std::size_t roomsPerPage = 2000;

    // The transport's defences (connections, send queues, what comes before authentication).
    // A connection that has not connected or resumed a session this long after it arrived is closed.
    int authDeadlineMillis = 10'000;
    // Connections held at once, in total and from one address (many players share one behind a carrier's
    // NAT); one over either limit is closed at once. The total is also kept below the descriptor limit.
    std::size_t maxConnections = 20'000;
    std::size_t maxConnectionsPerAddress = 256;
    // Before authentication a connection may send this many frames and bytes in all (a connect is a few
    // hundred bytes); more closes it, and a frame over the bytes left is refused unread.
    int anonymousFrames = 8;
    std::size_t anonymousBytes = 16 * 1024;
    // Past maxQueuedBytesPerConnection a peer must be draining its queue: one whose last frame left more
    // than queueStallMillis ago is dropped, and one past maxBurstQueuedBytes is dropped at once.
    std::size_t maxBurstQueuedBytes = 8 * 1024 * 1024;
    int queueStallMillis = 5'000;
    // On stop, how long the close frames ("going away") may take before the connections are cut.
    int shutdownGraceMillis = 1'000;

    // How the server uses the machine's cores. Event loops, each on a thread of its own, that the
    // connections and the rooms' ticks are spread over; 0: one per core the process may run on.
    std::size_t threads = 0;

    // Reads RUMMY_ROOM_* through `lookup` (the process environment by default). Throws
    // std::invalid_argument when a value does not parse or the secret or key is missing.
    static RoomServerSettings fromEnvironment(
        const std::function<std::optional<std::string>(const std::string&)>& lookup = {});
    void validate() const;
};

}  // namespace roomserver
