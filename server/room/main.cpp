#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"

#include <csignal>
#include <cstring>
#include <iostream>
#include <pthread.h>
#include <string>

namespace {

void usage() {
    std::cerr << "usage: rummy-room-server [--address A] [--port N] [--bench-rooms]\n"
                 "settings: RUMMY_ROOM_TOKEN_SECRET, RUMMY_ROOM_API_KEY (required), RUMMY_ROOM_ADDRESS,\n"
                 "RUMMY_ROOM_PORT, RUMMY_ROOM_IDLE_TIMEOUT, RUMMY_ROOM_KEEPALIVE_MS,\n"
                 "RUMMY_ROOM_REQUESTS_PER_SECOND, RUMMY_ROOM_REQUEST_BURST, RUMMY_ROOM_BENCH_ROOMS,\n"
                 "RUMMY_ROOM_TICK_MS, RUMMY_ROOM_BENCH_INTERVAL_MS\n";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        auto settings = roomserver::RoomServerSettings::fromEnvironment();
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--address" && i + 1 < argc) settings.address = argv[++i];
            else if (arg == "--port" && i + 1 < argc) settings.port = std::stoi(argv[++i]);
            else if (arg == "--bench-rooms") settings.benchRooms = true;
            else {
                usage();
                return 2;
            }
        }
        settings.validate();

        // Signals wait for this thread alone; the server thread never sees them.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);

        roomserver::SystemClock clock;
        roomserver::RoomServer server(settings, clock);
        server.start();
        std::cout << "listening on " << settings.address << ":" << server.port() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "rummy-room-server: " << e.what() << "\n";
        return 1;
    }
}
