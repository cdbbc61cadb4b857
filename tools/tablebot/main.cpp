// rummy-tablebot: table bots that sign in through the web API and play cash Points rummy on the room
// server with the practice bots' strategy. --help describes the options.
#include "account/ApiAddress.h"
#include "tools/tablebot/TableBot.h"
#include "tools/tablebot/WebApiSignIn.h"
#include "webclient/CurlHttp.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The defaults and limits in this text are repeated by hand: they live in Options and parse(), and
// the exit statuses come from refuse(), summarise() and main(). A change to one of those needs the
// matching change here.
constexpr const char* kUsage =
    "usage: rummy-tablebot [--api URL] [--room-server HOST:PORT] [--seats 2|6] [--deals N] [--stake RUPEES]\n"
    "                      [--bots N] [--timeout S] [--mobile-base DIGITS] [--results FILE]\n"
    "                      [--game KIND] [--games N] [--drops PLAN,...] [--rejoin] [--split]\n"
    "\n"
    "Table bots: each signs in through the web API (LOGIN, or SIGNUP for a new account), connects to the\n"
    "room server with its session token, joins a public cash Points table of the given seats and stake (or\n"
    "opens one), and plays with the practice bots' strategy. One process runs all its bots on one thread,\n"
    "each with its own connection; they join one after another, so they sit at the same tables. Every\n"
    "deal's result is printed. Exits 0 when every bot played N deals with no protocol error, 1 when a bot\n"
    "failed or saw a protocol error (a refusal, a failing answer, a state it cannot play), 3 when the table\n"
    "never started a deal within the timeout, 2 for a bad command line.\n"
    "\n"
    "  --api URL              the web API server, http://HOST:PORT or the full endpoint .../api/index.php\n"
    "                         (default: RUMMY_API_URL, else http://127.0.0.1:8080)\n"
    "  --room-server H:P      the room server (default: the address the web API's USER_INFO gives)\n"
    "  --seats 2|6            seats at the table (default 2)\n"
    "  --deals N              deals each bot plays before it leaves (default 1); 0 joins the table and\n"
    "                         leaves without asking for a seat\n"
    "  --stake RUPEES         rupees per point, the table's \"Price\" (default 1)\n"
    "  --bots N               bots in this process (default: the number of seats)\n"
    "  --timeout S            the longest wait in seconds for the next step: sign-in, join, a turn, a\n"
    "                         deal's start or end (default 60)\n"
    "  --mobile-base DIGITS   10 digits: bot i uses the mobile number DIGITS + i, logging in when that\n"
    "                         account exists; its password comes from RUMMY_TABLEBOT_PASSWORD, which is\n"
    "                         then required (default: new accounts with random numbers and passwords)\n"
    "  --results FILE         append one JSON line per join and per deal to FILE\n"
    "  --game KIND            points (default), pool101, pool201, deals2, deals3 or deals6; for Pool and\n"
    "                         Deals the stake is the entry in rupees\n"
    "  --games N              play N whole games and leave (in place of --deals)\n"
    "  --drops PLAN,...       when bot i drops: strategy (default), never, first (its first turn of every\n"
    "                         deal), second (its first turn after a draw), or hold (never drops and never\n"
    "                         shows); first, second and hold never show; the last plan holds for the\n"
    "                         bots after it\n"
    "  --rejoin               take every rejoin a Pool game offers\n"
    "  --split                ask for the split a Pool game offers once a player rejoined it, and accept\n"
    "                         every split asked\n"
    "  --help, -h             print this and exit\n";

// What parse() fills and run() reads. An empty roomHost means the address from the sign-in is
// used, bots 0 means as many as there are seats until parse() replaces it, and games 0 means
// --deals decides when a bot leaves. An empty drops list leaves the bots with the strategy plan.
struct Options {
    std::string api;
    std::string roomHost;
    int roomPort = 0;
    int seats = 2;
    int deals = 1;
    std::string stake = "1";
    int bots = 0;
    double timeoutSeconds = 60;
    std::string mobileBase;
    std::string resultsPath;
    std::string verient = "1";  // the room's "Verient" and "VerientType" of the --game
    std::string verientType = "0";
    int games = 0;
    std::vector<TableBotBrain::DropPlan> drops;
    bool rejoin = false;
    bool split = false;
};

// "--game": the room's "Verient" (POINT 1, DEAL 2, POOL 3) and "VerientType".
bool readGame(const std::string& kind, Options& options) {
    static const std::map<std::string, std::pair<const char*, const char*>> kinds = {
        {"points", {"1", "0"}}, {"pool101", {"3", "101"}}, {"pool201", {"3", "201"}},
        {"deals2", {"2", "2"}}, {"deals3", {"2", "3"}},    {"deals6", {"2", "6"}}};
    // An unknown kind returns false with options unchanged. For example, deals3 sets verient to
    // "2" and verientType to "3"; both stay text because tableProperties() passes them on as text.
    const auto found = kinds.find(kind);
    if (found == kinds.end()) return false;
    options.verient = found->second.first;
    options.verientType = found->second.second;
    return true;
}

bool readDrops(const std::string& list, Options& options) {
    using Plan = TableBotBrain::DropPlan;
    static const std::map<std::string, Plan> plans = {{"strategy", Plan::strategy},
                                                      {"never", Plan::never},
                                                      {"hold", Plan::hold},
                                                      {"first", Plan::firstTurn},
                                                      {"second", Plan::secondTurn}};
    options.drops.clear();
    std::size_t start = 0;
    for (;;) {
        const auto comma = list.find(',', start);
        // Without a further comma, npos serves as the length and takes the rest of the text. For
        // first,hold the comma is at 5, so the first item is characters 0 to 4 and the next starts
        // at 6. An empty item, as after a trailing comma, is no plan and fails the list.
        const auto found = plans.find(list.substr(start, comma == std::string::npos ? comma : comma - start));
        if (found == plans.end()) return false;
        options.drops.push_back(found->second);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

int refuse(const std::string& message) {
    std::cerr << "rummy-tablebot: " << message << "\n(rummy-tablebot --help lists the options)\n";
    return 2;
}

std::optional<int> wholeNumber(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so end must reach the end of the
    // text: 6x is refused, and so are an empty text, leading spaces or a plus sign. A number too
    // large for int sets error instead of wrapping.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// The stake as the lobby writes a price: the shortest decimal, so every bot asks for the same text.
std::optional<std::string> stakeText(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as !(value > 0) so that nan, which from_chars can read and which fails such
    // comparisons, is refused along with 0 and negatives; infinity falls to the upper bound.
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 100000) return std::nullopt;
    char out[32];
    // Without a precision, to_chars writes the fewest digits that read back as the same value, and
    // fixed keeps out exponents: 1.50 becomes 1.5, 2.0 becomes 2 and 1e2 becomes 100.
    const auto written = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed);
    return std::string(out, written.ptr);
}

// Parses the command line; a text for refuse() when it is wrong.
std::optional<std::string> parse(int argc, char** argv, Options& options) {
    // Read before the arguments so that --api overrides it.
    if (const char* env = std::getenv("RUMMY_API_URL")) options.api = env;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // These two take no value, so they are handled before the code below that consumes the
        // next argument.
        if (argument == "--rejoin" || argument == "--split") {
            (argument == "--rejoin" ? options.rejoin : options.split) = true;
            continue;
        }
        // A name listed here needs a branch in the chain below; without one its value would be
        // read and dropped with no message.
        static const std::vector<std::string> known = {"--api",     "--room-server", "--seats",   "--deals",
                                                       "--stake",   "--bots",        "--timeout", "--mobile-base",
                                                       "--results", "--game",        "--games",   "--drops"};
        if (std::find(known.begin(), known.end(), argument) == known.end()) return "unknown argument " + argument;
        if (i + 1 >= argc) return argument + " needs a value";
        const std::string value = argv[++i];
        if (argument == "--api") {
            options.api = value;
        } else if (argument == "--room-server") {
            // Split at the last colon. A missing colon, an empty host (colon at 0) and a port
            // outside 1 to 65535 all end in the same message.
            const auto colon = value.rfind(':');
            const auto port =
                colon == std::string::npos ? std::nullopt : wholeNumber(value.substr(colon + 1), 1, 65535);
            if (!port || colon == 0) return "--room-server needs HOST:PORT, not \"" + value + "\"";
            options.roomHost = value.substr(0, colon);
            options.roomPort = *port;
        } else if (argument == "--seats") {
            const auto seats = wholeNumber(value, 2, 6);
            if (!seats || (*seats != 2 && *seats != 6)) return "--seats takes 2 or 6, not \"" + value + "\"";
            options.seats = *seats;
        } else if (argument == "--deals") {
            const auto deals = wholeNumber(value, 0, 100000);
            if (!deals) return "--deals needs a number of deals, not \"" + value + "\"";
            options.deals = *deals;
        } else if (argument == "--stake") {
            const auto stake = stakeText(value);
            if (!stake) return "--stake needs rupees per point above 0, not \"" + value + "\"";
            options.stake = *stake;
        } else if (argument == "--bots") {
            const auto bots = wholeNumber(value, 1, 1000);
            if (!bots) return "--bots needs a number from 1 to 1000, not \"" + value + "\"";
            options.bots = *bots;
        } else if (argument == "--timeout") {
            const auto seconds = wholeNumber(value, 1, 86400);
            if (!seconds) return "--timeout needs whole seconds, not \"" + value + "\"";
            options.timeoutSeconds = *seconds;
        } else if (argument == "--mobile-base") {
            // A leading 0 would be lost when accounts() turns the text into a number and back,
            // leaving fewer than 10 digits.
            if (value.size() != 10 || value.find_first_not_of("0123456789") != std::string::npos || value[0] == '0')
                return "--mobile-base needs 10 digits not starting with 0, not \"" + value + "\"";
            options.mobileBase = value;
        } else if (argument == "--results") {
            options.resultsPath = value;
        } else if (argument == "--game") {
            if (!readGame(value, options))
                return "--game takes points, pool101, pool201, deals2, deals3 or deals6, not \"" + value + "\"";
        } else if (argument == "--games") {
            const auto games = wholeNumber(value, 1, 100000);
            if (!games) return "--games needs a number of games, not \"" + value + "\"";
            options.games = *games;
        } else if (argument == "--drops") {
            if (!readDrops(value, options))
                return "--drops takes a comma-separated list of strategy, never, hold, first and second, not \"" +
                       value + "\"";
        }
    }
    // Filled in after the loop, so --seats counts wherever it stands on the command line.
    if (options.bots == 0) options.bots = options.seats;
    if (options.api.empty()) options.api = "http://127.0.0.1:8080";
    // An exception from endpoint() becomes the text that main hands to refuse(), so a bad address
    // ends with status 2 before any sign-in.
    try {
        options.api = ApiAddress::endpoint(options.api);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

std::string randomText(std::mt19937_64& random, const char* alphabet, int length) {
    const std::string letters = alphabet;
    std::string out;
    for (int i = 0; i < length; ++i) out.push_back(letters[random() % letters.size()]);
    return out;
}

// The accounts of this run: numbered from the base with the password of the environment, or new ones.
std::vector<WebApiSignIn::Account> accounts(const Options& options) {
    std::mt19937_64 random{std::random_device{}()};
    std::vector<WebApiSignIn::Account> out;
    const char* password = std::getenv("RUMMY_TABLEBOT_PASSWORD");
    if (!options.mobileBase.empty() && (!password || !*password))
        throw std::runtime_error("--mobile-base needs the bots' password in RUMMY_TABLEBOT_PASSWORD");
    const long long base = options.mobileBase.empty() ? 0 : std::stoll(options.mobileBase);
    // All accounts of a run share one password: the variable's when it is set, even for random
    // numbers, else bot-1 followed by 16 hex digits.
    const std::string runPassword =
        password && *password ? password : "bot-1" + randomText(random, "0123456789abcdef", 16);
    for (int i = 0; i < options.bots; ++i) {
        WebApiSignIn::Account account;
        account.mobile =
            options.mobileBase.empty() ? "7" + randomText(random, "0123456789", 9) : std::to_string(base + i);
        // Adding i can carry into an eleventh digit: base 9999999998 with 3 bots gives 10000000000
        // for i = 2. The whole list is built before the first sign-in, so this stops the run
        // before an account is touched.
        if (account.mobile.size() != 10)
            throw std::runtime_error("--mobile-base leaves no room for " + std::to_string(options.bots) + " bots");
        account.password = runPassword;
        account.name = "Bot " + account.mobile.substr(6);
        out.push_back(account);
    }
    return out;
}

// All bots get identical properties, so a bot's search can match the table that an earlier one
// opened. DOMAIN holds the endpoint that parse() produced, not the text the user typed.
roomclient::RoomProperties tableProperties(const Options& options) {
    // As the lobby asks for a public cash Points table.
    return {{"GameType", "1"},
            {"Verient", options.verient},
            {"VerientType", options.verientType},
            {"Table", std::to_string(options.seats)},
            {"GameMode", "1"},
            {"Price", options.stake},
            {"DOMAIN", options.api}};
}

// Every bot's end in one place; the exit status.
int summarise(const std::vector<std::shared_ptr<TableBot>>& bots, const Options& options) {
    int errors = 0;
    int failed = 0;
    int withoutDeal = 0;
    for (const auto& bot : bots) {
        const auto protocolErrors = bot->protocolErrors();
        errors += static_cast<int>(protocolErrors.size());
        const int deals = static_cast<int>(bot->brain().finishedDeals().size());
        std::cout << "bot " << bot->userId() << ": " << deals << " deal(s), " << protocolErrors.size()
                  << " protocol error(s)";
        if (!bot->failure().empty()) std::cout << ", " << bot->failure();
        std::cout << std::endl;
        // A bot without a deal is counted apart and not as failed. The others must have ended as
        // Done with enough deals: with --games that is at least 1 deal and the wanted number of
        // games, otherwise --deals. Without --games the last test compares gamesEnded() with 0 and
        // cannot fail a bot.
        if (bot->outcome() == TableBot::Outcome::NoDeal)
            ++withoutDeal;
        else if (bot->outcome() != TableBot::Outcome::Done || deals < (options.games > 0 ? 1 : options.deals) ||
                 bot->brain().gamesEnded() < options.games)
            ++failed;
    }
    std::cout << bots.size() << " bot(s), " << errors << " protocol error(s), " << failed << " failed, " << withoutDeal
              << " without a deal" << std::endl;
    // Failures and protocol errors outrank a missing deal, so 3 is returned only when neither was
    // counted.
    if (failed > 0 || errors > 0) return 1;
    return withoutDeal > 0 ? 3 : 0;
}

int run(const Options& options) {
    std::ofstream resultsFile;
    // Opened before the sign-ins, so a path that cannot be written ends the run before accounts
    // are made. Append mode keeps the lines of earlier runs.
    if (!options.resultsPath.empty()) {
        resultsFile.open(options.resultsPath, std::ios::app);
        if (!resultsFile) throw std::runtime_error("cannot write " + options.resultsPath);
    }
    webclient::CurlHttp http;
    WebApiSignIn signIn(http, options.api, options.timeoutSeconds);
    std::vector<WebApiSignIn::Session> sessions;
    // Sign-ins run one by one before a bot exists. An exception here leaves run(), so one failed
    // account means that no bot connects.
    for (const auto& account : accounts(options)) {
        sessions.push_back(signIn.signIn(account));
        std::cout << "bot " << sessions.back().userId << ": " << (sessions.back().signedUp ? "signed up" : "logged in")
                  << " as " << account.mobile << std::endl;
    }

    // There is at least one session, because parse() leaves bots at 1 or more. The first session's
    // address serves for all bots, while each bot uses the API key of its own session.
    const auto& first = sessions.front();
    // Host and port are taken from the same source, judged by roomHost alone, so a given host is
    // not paired with the port from USER_INFO.
    const std::string host = options.roomHost.empty() ? first.roomHost : options.roomHost;
    const int port = options.roomHost.empty() ? first.roomPort : options.roomPort;
    if (host.empty() || port <= 0)
        throw std::runtime_error("the web API gave no room server address; pass --room-server HOST:PORT");
    const auto endpoint = roomclient::Endpoint::parse(host, port, false);
    if (options.verient == "1")
        std::cout << "room server " << host << ":" << port << ", " << options.seats << "-seat cash Points table at Rs "
                  << options.stake << " a point, " << options.deals << " deal(s) each" << std::endl;
    else
        std::cout << "room server " << host << ":" << port << ", " << options.seats << "-seat cash table of Verient "
                  << options.verient << "/" << options.verientType << " at Rs " << options.stake << " an entry, "
                  << options.games << " game(s) each" << std::endl;

    boost::asio::io_context io;
    boost::asio::ssl::context tls(boost::asio::ssl::context::tls_client);
    tls.set_default_verify_paths();
    std::vector<std::shared_ptr<TableBot>> bots;
    for (const auto& session : sessions) {
        TableBot::Settings settings;
        settings.endpoint = endpoint;
        settings.tls = endpoint.tls ? &tls : nullptr;
        settings.appKey = session.roomApiKey;
        settings.properties = tableProperties(options);
        settings.seats = options.seats;
        settings.deals = options.deals;
        settings.games = options.games;
        // bots.size() is the index of the bot being set up, because it is added only at the end of
        // the loop. With the plans first,hold the third bot gets min(2, 1) = 1, which is hold. The
        // emptiness test matters because size() - 1 would wrap around on an empty list.
        if (!options.drops.empty()) settings.dropPlan = options.drops[std::min(bots.size(), options.drops.size() - 1)];
        settings.rejoin = options.rejoin;
        settings.split = options.split;
        settings.timeout = std::chrono::milliseconds(static_cast<long long>(options.timeoutSeconds * 1000));
        settings.log = &std::cout;
        settings.results = resultsFile.is_open() ? &resultsFile : nullptr;
        bots.push_back(std::make_shared<TableBot>(io, settings, session));
    }
    // One after another: each bot looks for a table once the one before it sits, so they fill the same
    // tables instead of each opening its own.
    std::function<void(std::size_t)> startFrom = [&](std::size_t i) {
        // The joined callback also runs when a join failed, so one failed bot does not hold up
        // those after it. Past the last index nothing is started. The callbacks refer to startFrom
        // and bots, which therefore have to live until io.run() returns.
        if (i < bots.size()) bots[i]->start([&startFrom, i] { startFrom(i + 1); }, [] {});
    };
    // The first start must come before run(), which returns at once when the io_context has no
    // work.
    startFrom(0);
    io.run();
    return summarise(bots, options);
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for ahead of parse(), so it works beside arguments that parse() would refuse.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    Options options;
    // A bad command line returns 2 here, before run(); exceptions from run() end in the catch
    // below with 1, the same status as a failed bot.
    if (const auto problem = parse(argc, argv, options)) return refuse(*problem);
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::cerr << "rummy-tablebot: " << error.what() << "\n";
        return 1;
    }
}
