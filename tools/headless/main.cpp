// rummy-headless: signs a new player up against the web API with the app's own screens and clients,
// then joins the room server's lobby. --help describes the options.
#include <iostream>
#include <string>

#include "account/ApiAddress.h"
#include "tools/headless/HeadlessPlayer.h"

namespace {

// The ranges quoted here repeat main's checks by hand, so changing 1 to 1000 deals or 2 or 6 seats
// means editing both.
constexpr const char* kUsage =
    "usage: rummy-headless [--api URL] [--no-room] [--play DEALS [--seats 2|6]] [--timeout SECONDS] [--verbose]\n"
    "\n"
    "A player without a window: signs a new player up on the app's own sign-up screen, waits for the\n"
    "lobby, then joins the room server's lobby. ./play runs it when there is no display. With --play it\n"
    "then sits at a practice Points table against the room server's bots and plays that many deals on\n"
    "the real table screen, tapping the decks, the cards and the buttons as a person would, and prints\n"
    "one line per deal (its winner and everyone's points). Exits 0 when every step worked, 1 when one\n"
    "failed (the reason is printed: a timeout, or a move the table refused), 2 for a bad command line.\n"
    "\n"
    "  --api URL          the web API server: its address http://HOST:PORT (as ./play prints it) or the\n"
    "                     full endpoint http://HOST:PORT/api/index.php (default: the endpoint in\n"
    "                     RUMMY_API_URL, else http://127.0.0.1:8080)\n"
    "  --no-room          stop once signed up, without joining the room server\n"
    "  --play DEALS       play that many deals at a practice table (DEALS 1 to 1000)\n"
    "  --seats N          the practice table's seats with --play: 2 or 6 (default 2)\n"
    "  --timeout SECONDS  how long each step may take (default 20); with --play also how long the table\n"
    "                     may go without a turn, a discard or a deal's end\n"
    "  --verbose          print the app's log lines as well, and with --play every table message and move\n"
    "  --help, -h         print this and exit\n";

// Returns the exit code as well as printing, so main can leave with "return refuse(...)". The
// message goes to stderr, apart from the per-deal lines on stdout.
int refuse(const std::string& message) {
    std::cerr << "rummy-headless: " << message << "\n(rummy-headless --help lists the options)\n";
    return 2;
}

}  // namespace

// Reads the arguments left to right. A repeated option keeps its last value, and --help ends the
// run only if nothing before it was refused: "--bogus --help" exits 2. Checks that involve two
// options wait until the loop is over.
int main(int argc, char** argv) {
    HeadlessPlayer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option that needs a value but comes last skips its own branch and lands in the "needs
        // a value" one further down.
        const bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (argument == "--api" && hasValue) {
            try {
                // The pre-increment consumes the value, so the loop goes on with the argument
                // after it.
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
                // i has already moved on to the value when std::stod throws, so argv[i] is the
                // text that failed to parse.
                return refuse("--timeout needs seconds, not \"" + std::string(argv[i]) + "\"");
            }
        } else if ((argument == "--play" || argument == "--seats") && hasValue) {
            const std::string value = argv[++i];
            int number = 0;
            try {
                std::size_t used = 0;
                number = std::stoi(value, &used);
                // std::stoi stops at the first character that is no digit: "6x" gives 6 with used
                // at 1, not 2. Zero lies outside both options' ranges, so it stands for any
                // unusable value and the checks below refuse it with their own message.
                if (used != value.size()) number = 0;
            } catch (const std::exception&) {
                number = 0;
            }
            if (argument == "--play") {
                if (number < 1 || number > 1000)
                    return refuse("--play needs a number of deals from 1 to 1000, not \"" + value + "\"");
                options.playDeals = number;
            } else {
                if (number != 2 && number != 6) return refuse("--seats takes 2 or 6, not \"" + value + "\"");
                options.seats = number;
            }
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--api" || argument == "--timeout" || argument == "--play" || argument == "--seats") {
            return refuse(argument + " needs a value");
        } else {
            return refuse("unknown argument " + argument);
        }
    }
    // Checked after the loop so that --no-room and --play clash in either order.
    if (options.playDeals > 0 && !options.joinRoomServer)
        return refuse("--play needs the room server; leave out --no-room");
    // Written as a negation so that "nan", which std::stod accepts, is refused too: every
    // comparison with NaN is false.
    if (!(options.timeoutSeconds > 0)) return refuse("--timeout needs a positive number of seconds");
    // Covers the player's construction as well as its run; a failure here exits 1, since the
    // command line itself was fine.
    try {
        HeadlessPlayer player(options, std::cout);
        return player.run();
    } catch (const std::exception& error) {
        std::cerr << "rummy-headless: " << error.what() << "\n";
        return 1;
    }
}
