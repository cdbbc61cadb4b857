// rummy-headless: signs a new player up against the web API with the app's own screens and clients,
// then joins the room server's lobby. --help describes the options.
#include <iostream>
#include <string>

#include "account/ApiAddress.h"
#include "tools/headless/HeadlessPlayer.h"

namespace {

constexpr const char* kUsage =
    "usage: rummy-headless [--api URL] [--no-room] [--timeout SECONDS] [--verbose]\n"
    "\n"
    "A player without a window: signs a new player up on the app's own sign-up screen, waits for the\n"
    "lobby, then joins the room server's lobby. ./play runs it when there is no display. Exits 0 when\n"
    "every step worked, 1 when one failed (the reason is printed), 2 for a bad command line.\n"
    "\n"
    "  --api URL          the web API server: its address http://HOST:PORT (as ./play prints it) or the\n"
    "                     full endpoint http://HOST:PORT/api/index.php (default: the endpoint in\n"
    "                     RUMMY_API_URL, else http://127.0.0.1:8080)\n"
    "  --no-room          stop once signed up, without joining the room server\n"
    "  --timeout SECONDS  how long each step may take (default 20)\n"
    "  --verbose          print the app's log lines as well\n"
    "  --help, -h         print this and exit\n";

int refuse(const std::string& message) {
    std::cerr << "rummy-headless: " << message << "\n(rummy-headless --help lists the options)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessPlayer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (argument == "--api" && hasValue) {
            try {
                options.apiUrl = ApiAddress::endpoint(argv[++i]);
            } catch (const std::exception& error) {
                return refuse(error.what());
            }
        } else if (argument == "--no-room") {
            options.joinRoomServer = false;
        } else if (argument == "--timeout" && hasValue) {
            try {
                options.timeoutSeconds = std::stod(argv[++i]);
            } catch (const std::exception&) {
                return refuse("--timeout needs seconds, not \"" + std::string(argv[i]) + "\"");
            }
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--api" || argument == "--timeout") {
            return refuse(argument + " needs a value");
        } else {
            return refuse("unknown argument " + argument);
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
