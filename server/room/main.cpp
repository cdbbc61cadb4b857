/*
 * Runs the room server process from its settings to a stop signal. Settings come from the
 * environment, command-line options overwrite them, and the merged result is validated before
 * anything is built. The main thread then blocks the stop signals, starts the server, waits a
 * limited time for the first table offers, prints the listening line and sleeps until a signal
 * comes. The exit status is 0 after help or a signalled stop, 2 for a bad argument and 1 for an
 * exception.
 */
#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"

#include <pthread.h>
#include <sys/resource.h>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The defaults in this text are typed by hand, not taken from the settings, so a changed default
// has to be changed here as well.
constexpr const char* kUsage =
    "usage: rummy-room-server [--address A] [--port N] [--api URL] [--bench-rooms]\n"
    "\n"
    "The room server: the lobby, the tables and the game, over WebSocket. Prints \"listening on\n"
    "ADDRESS:PORT\" once it accepts connections; runs until SIGINT or SIGTERM. ./play starts one on\n"
    "127.0.0.1 with the secrets it keeps in ~/.config/rummy/play.conf.\n"
    "\n"
    "  --address A    the address to listen on (default 127.0.0.1, or RUMMY_ROOM_ADDRESS)\n"
    "  --port N       the port, 0 for a free one (default RUMMY_ROOM_PORT, else 0)\n"
    "  --api URL      the web API server cash tables settle with, http://HOST:PORT (or RUMMY_ROOM_WEB_API);\n"
    "                 its service key comes from RUMMY_ROOM_SERVICE_KEY (or --service-key KEY, which\n"
    "                 other users of the machine can see in the process list)\n"
    "  --bench-rooms  allow the load generator's rooms (as RUMMY_ROOM_BENCH_ROOMS=1)\n"
    "  --help, -h     print this and exit\n"
    "\n"
    "Settings from the environment:\n"
    "  RUMMY_ROOM_TOKEN_SECRET        required: the web API's token_secret, 32 characters or more, at least 10 "
    "different\n"
    "  RUMMY_ROOM_API_KEY             required: the web API's room_api_key\n"
    "  RUMMY_ROOM_SERVICE_KEY         with --api: the web API's service_key, 32 characters or more\n"
    "  RUMMY_ROOM_SETTLEMENT_TIMEOUT_MS  how long one call to the web API may take (5000)\n"
    "  RUMMY_ROOM_OFFERS_REFRESH_SECONDS  with --api: how often the table offers new tables must match are\n"
    "                                 fetched again from the web API (60)\n"
    "  RUMMY_ROOM_IDLE_TIMEOUT        seconds a silent connection is kept, pinged at half of it (20)\n"
    "  RUMMY_ROOM_KEEPALIVE_MS        how often a table sends its keep-alive message (5000)\n"
    "  RUMMY_ROOM_REQUESTS_PER_SECOND, RUMMY_ROOM_REQUEST_BURST  each connection's request rate limit\n"
    "  RUMMY_ROOM_ROOMS_PER_USER      rooms one user may hold at once (20)\n"
    "  RUMMY_ROOM_CHAT_BYTES_PER_SECOND  each user's chat budget in rooms without a table, refilled (2048)\n"
    "  RUMMY_ROOM_ROOMS_PER_PAGE      room ids in one page of the room list (500)\n"
    "  RUMMY_ROOM_TICK_MS             the tables' clock step in milliseconds (1)\n"
    "  RUMMY_ROOM_BENCH_INTERVAL_MS   how often the load generator's rooms broadcast\n"
    "  RUMMY_ROOM_CLOCK_SCALE         with --bench-rooms: the clock runs this many times faster (1)\n"
    "  RUMMY_ROOM_BOT_TABLES          with --bench-rooms, 1: practice tables seat bots only and play alone\n"
    "  RUMMY_ROOM_AUTH_DEADLINE_MS    a new connection must connect or resume a session within this (10000)\n"
    "  RUMMY_ROOM_MAX_CONNECTIONS     connections at once (20000; kept below the descriptor limit, whose\n"
    "                                 soft value the server raises to the hard one)\n"
    "  RUMMY_ROOM_MAX_CONNECTIONS_PER_ADDRESS  connections at once from one address (256)\n"
    "  RUMMY_ROOM_THREADS             event loops, one thread each (0: one per core the process may use)\n"
    "\n"
    "The rummy tables (docs/room-protocol.md, The table):\n"
    "  RUMMY_ROOM_TURN_SECONDS        a turn's normal time (30)\n"
    "  RUMMY_ROOM_EXTRA_SECONDS       each player's extra-time bank per deal (30)\n"
    "  RUMMY_ROOM_START_COUNTDOWN     seconds from two seated players to the deal (5)\n"
    "  RUMMY_ROOM_DECLARE_SECONDS     to send the final groups after a show (30)\n"
    "  RUMMY_ROOM_NEXT_DEAL_SECONDS   from a deal's result to the next countdown (10)\n"
    "  RUMMY_ROOM_DECKS_TWO           packs for a two-player deal (1)\n"
    "  RUMMY_ROOM_DECKS_MORE          packs for three to six players (2)\n"
    "  RUMMY_ROOM_BOT_THINK_MIN_MS, RUMMY_ROOM_BOT_THINK_MAX_MS  a practice bot's pause per move (1000, 4000)\n"
    "  RUMMY_ROOM_FEE_PERCENT         the platform's share of a cash deal's winnings, rounded down (10)\n";

// The connection limit is kept below the descriptor limit: take all the system allows this process.
void raiseDescriptorLimit() {
    // A process may raise its soft limit up to the hard one without privileges: soft 1024 with
    // hard 4096 becomes 4096. Failing to read or set the limit is not an error here; startup goes
    // on with the limit as it was.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Writes to the error stream, so standard output carries only the help or the listening line. It
// returns the exit status instead of exiting, so main has to return its result.
int refuse(const std::string& problem) {
    std::cerr << "rummy-room-server: " << problem << "\n(rummy-room-server --help lists the options and settings)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Help comes before the settings are read, so it works without them.
    for (int i = 1; i < argc; ++i) {
        // Matches at any position, even where another option expects its value: "--address --help"
        // prints the help.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        }
    }
    try {
        auto settings = roomserver::RoomServerSettings::fromEnvironment();
        // Each option with a value tests that another argument follows, then steps i past it so
        // the value is not read as an option. An option that comes last without its value fails
        // that test and falls through to the "needs a value" branch. When an option is repeated,
        // the last one wins.
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--address" && i + 1 < argc)
                settings.address = argv[++i];
            else if (arg == "--port" && i + 1 < argc) {
                const std::string text = argv[++i];
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), settings.port);
                // from_chars stops at the first character that is not part of the number, so "80x"
                // yields 80 with text left over; comparing end with the end of the text rejects
                // it. A number too large for the type sets error instead.
                const bool whole = error == std::errc() && end == text.data() + text.size();
                if (!whole || settings.port < 0 || settings.port > 65535)
                    return refuse("--port needs a number from 0 to 65535, not \"" + text + "\"");
            } else if (arg == "--api" && i + 1 < argc)
                settings.webApiUrl = argv[++i];
            else if (arg == "--service-key" && i + 1 < argc)
                settings.serviceKey = argv[++i];
            else if (arg == "--bench-rooms")
                settings.benchRooms = true;
            else if (arg == "--address" || arg == "--port" || arg == "--api" || arg == "--service-key")
                return refuse(arg + " needs a value");
            else
                return refuse("unknown argument " + arg);
        }
        settings.validate();
        // Has to come before the server is built, so that the server runs under the raised limit.
        raiseDescriptorLimit();

        // Signals wait for this thread alone; the server thread never sees them.
        sigset_t signals;
        // New threads inherit the signal mask of the thread that creates them, so the blocking has
        // to be done before the server starts its own. If a thread had these signals unblocked,
        // their default action would end the process without server.stop(). A signal that arrives
        // during startup stays pending until sigwait takes it.
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);

        // Cash tables move money through the web API server when --api names it (RoomServer makes the
        // settlement); without it, cash tables play for points only.
        roomserver::SystemClock systemClock;
        roomserver::ScaledClock scaledClock(systemClock, settings.clockScale);
        // The cast gives both branches a common base type; without it the two clock classes would
        // not fit one conditional. The result is a reference to one of the locals above, not a
        // copy.
        const roomserver::ServerClock& clock =
            settings.clockScale == 1 ? static_cast<const roomserver::ServerClock&>(systemClock) : scaledClock;
        // Declared after both clocks, so it is destroyed before them and the clock it was given
        // outlives it.
        roomserver::RoomServer server(settings, clock);
        server.start();
        // New tables are checked against the web API's offers: the first ones are in before anyone is
        // told the server listens, or the server says why tables are refused for now.
        if (!server.waitForOffers(std::chrono::milliseconds(settings.settlementTimeoutMillis)))
            std::cerr << "rummy-room-server: the table offers are not fetched yet; new tables are refused until "
                         "they are\n";
        // Prints server.port() and not the setting, because with --port 0 the real port is known
        // only once the server has started. std::endl flushes, so a program reading this through a
        // pipe sees the line at once.
        std::cout << "listening on " << settings.address << ":" << server.port() << std::endl;
        int received = 0;
        // Sleeps until either signal is pending and takes it off the queue. Both lead to the same
        // shutdown, so the number received makes no difference.
        sigwait(&signals, &received);
        // Clients are sent a close frame ("going away"); the server's destructor waits for them briefly.
        std::cerr << "rummy-room-server: stopping\n";
        // Comes before the return, which destroys the server as a local of the try block.
        server.stop();
        return 0;
    } catch (const std::exception& e) {
        // By the time this runs, unwinding has already destroyed the server, if it was built, and
        // the clocks, so only the message and the exit status are left to give.
        std::cerr << "rummy-room-server: " << e.what() << "\n";
        return 1;
    }
}
