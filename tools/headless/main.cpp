// rummy-headless [--api URL] [--no-room] [--timeout SECONDS] [--verbose]: signs a new player up
// against the web API with the app's own screens and clients, then joins the room server's lobby.
#include <iostream>
#include <string>

#include "tools/headless/HeadlessPlayer.h"

int main(int argc, char** argv) {
    HeadlessPlayer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--api" && i + 1 < argc) {
            options.apiUrl = argv[++i];
        } else if (argument == "--no-room") {
            options.joinRoomServer = false;
        } else if (argument == "--timeout" && i + 1 < argc) {
            try {
                options.timeoutSeconds = std::stod(argv[++i]);
            } catch (const std::exception&) {
                std::cerr << "rummy-headless: --timeout needs seconds\n";
                return 2;
            }
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else {
            std::cerr << "usage: rummy-headless [--api URL] [--no-room] [--timeout SECONDS] [--verbose]\n";
            return 2;
        }
    }
    try {
        HeadlessPlayer player(options, std::cout);
        return player.run();
    } catch (const std::exception& error) {
        std::cerr << "rummy-headless: " << error.what() << "\n";
        return 1;
    }
}
