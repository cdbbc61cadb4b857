/*
 * Runs a web API server and a room server as child processes for each test, plays table bots
 * against them and reads the outcome from the bots' JSON lines and the SQLite file. SetUp makes
 * fresh secrets, writes them to the API's config file and passes the same values to the room
 * server's environment, so the two agree. Both servers start on port 0; the ports they report form
 * apiUrl_ and roomServer_, which runBots hands on. deposit and query open databasePath_ on
 * connections of their own. runs_ numbers the files of runBots and verifyRecords, so runs within
 * one test do not share names.
 */
#include "tests/e2e/ServerPair.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "server/api/SqliteStorage.h"

using nlohmann::json;

// Gives two lower-case digits per byte, so 24 bytes become 48 characters; a count of zero or less
// gives an empty string.
std::string ServerPair::randomHex(int bytes) {
    std::random_device random;
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        // Room for two digits and the terminating zero; the mask keeps the value at 0xff or below,
        // so a third digit cannot occur.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>(random() & 0xff));
        out += two;
    }
    return out;
}

// dump() would keep the quotes of a JSON string, so strings are unwrapped: the number 42 and the
// string "42" both give 42.
std::string ServerPair::textOf(const json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void ServerPair::SetUp() {
    const std::string secret = randomHex(24);
    const std::string appKey = randomHex(16);
    const std::string serviceKey = randomHex(24);

    // The web API first: the room server settles its cash tables with it. The bots are told the room
    // server's address, so the web API needs none.
    databasePath_ = folder_.file("api.sqlite");
    const std::string config = folder_.file("api.conf");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its permissions change and the server reads it.
    std::ofstream(config) << "listen = 127.0.0.1\nport = 0\nthreads = 2\ndatabase = " << databasePath_
                          << "\ntoken_secret = " << secret << "\nroom_api_key = " << appKey << "\nservice_key = "
                          << serviceKey
                          // libsodium's least hashing cost: sign-ups are not what is tested here.
                          << "\npassword_opslimit = 1\npassword_memlimit = 8192\n";
    // The server refuses a file holding its secrets that others may read.
    std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    api_ = std::make_unique<ChildProcess>(RUMMY_API_SERVER_PATH, std::vector<std::string>{"--config", config},
                                          std::map<std::string, std::string>{}, folder_.file("api"));
    // With port 0 the system picks a free port, so the address is known only now; the room server
    // needs it in its environment and must start later.
    const int apiPort = api_->waitForListeningPort();
    // A failed ASSERT leaves SetUp at once with room_ still null, which is why TearDown tests both
    // pointers.
    ASSERT_GT(apiPort, 0) << "the web API server did not start: " << api_->errors();
    apiUrl_ = "http://127.0.0.1:" + std::to_string(apiPort);

    std::map<std::string, std::string> roomEnvironment = {
        {"RUMMY_ROOM_TOKEN_SECRET", secret}, {"RUMMY_ROOM_API_KEY", appKey},
        {"RUMMY_ROOM_ADDRESS", "127.0.0.1"}, {"RUMMY_ROOM_PORT", "0"},
        {"RUMMY_ROOM_WEB_API", apiUrl_},     {"RUMMY_ROOM_SERVICE_KEY", serviceKey}};
    // The bots answer at once; a short table clock keeps the pauses before and between deals short, and
    // a turn that hangs from stalling the run for long.
    for (const auto& [name, value] : std::map<std::string, std::string>{{"RUMMY_ROOM_START_COUNTDOWN", "1"},
                                                                        {"RUMMY_ROOM_NEXT_DEAL_SECONDS", "1"},
                                                                        {"RUMMY_ROOM_TURN_SECONDS", "5"},
                                                                        {"RUMMY_ROOM_EXTRA_SECONDS", "0"},
                                                                        {"RUMMY_ROOM_DECLARE_SECONDS", "5"}})
        roomEnvironment[name] = value;
    // Assignment replaces a value set above, where insert would keep the old one, so the test's
    // own settings win.
    for (const auto& [name, value] : roomSettings) roomEnvironment[name] = value;
    room_ = std::make_unique<ChildProcess>(RUMMY_ROOM_SERVER_PATH, std::vector<std::string>{}, roomEnvironment,
                                           folder_.file("room"));
    const int roomPort = room_->waitForListeningPort();
    ASSERT_GT(roomPort, 0) << "the room server did not start: " << room_->errors();
    roomServer_ = "127.0.0.1:" + std::to_string(roomPort);
}

void ServerPair::TearDown() {
    // Stopped in turn, so a server that crashed during the game shows here; the room server first, as
    // it may still be settling with the web API.
    if (room_) {
        // EXPECT rather than ASSERT, so the web API server is still stopped and checked when this
        // one fails.
        EXPECT_EQ(room_->stop(), 0) << room_->errors();
    }
    if (api_) {
        EXPECT_EQ(api_->stop(), 0) << api_->errors();
    }
}

// User ids must be decimal numbers, as std::stoll throws on other text. The first refused deposit
// ends the loop, and those before it stay booked.
void ServerPair::deposit(const std::vector<std::string>& userIds, std::int64_t paise) {
    api::SqliteStorage storage(databasePath_);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (const auto& user : userIds)
        ASSERT_TRUE(storage.changeBalance(std::stoll(user), paise, "deposit", "", now)) << "user " << user;
}

ServerPair::BotRun ServerPair::runBots(const std::vector<std::string>& arguments, int deals) {
    const std::string name = "bots" + std::to_string(++runs_);
    const std::string results = folder_.file(name + ".jsonl");
    std::vector<std::string> all = {"--api",     apiUrl_,     "--room-server",
                                    roomServer_, "--timeout", std::to_string(kStepSeconds),
                                    "--results", results};
    all.insert(all.end(), arguments.begin(), arguments.end());
    ChildProcess bots(RUMMY_TABLEBOT_PATH, all, {{"RUMMY_TABLEBOT_PASSWORD", password_}}, folder_.file(name));
    BotRun run;
    // Allows one step per deal and three more: for 2 deals that is 15 * 5 = 75 seconds.
    run.status = bots.waitForExit(std::chrono::seconds(kStepSeconds * (deals + 3)));
    run.output = bots.output() + bots.errors();
    std::ifstream in(results);
    // No results file means no lines, while a line that is not valid JSON throws out of parse.
    for (std::string line; std::getline(in, line);) run.lines.push_back(json::parse(line));
    return run;
}

// Gives each row as text in column order. NULL becomes an empty string, so callers cannot tell the
// two apart.
std::vector<std::vector<std::string>> ServerPair::query(const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    // Read-only, so a statement passed in cannot change the server's data and a missing file is
    // not created.
    if (sqlite3_open_v2(databasePath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    const auto* text = sqlite3_column_text(statement, c);
                    // The text belongs to SQLite and lasts only until the next step or finalize,
                    // so it is copied into the row.
                    row.push_back(text ? reinterpret_cast<const char*>(text) : "");
                }
                rows.push_back(row);
            }
        } else {
            ADD_FAILURE() << "cannot read the database: " << sqlite3_errmsg(db) << " in " << sql;
        }
        // Must come before the close, which fails while a statement is open; after a failed
        // prepare the pointer is null, which finalize accepts.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

std::map<std::string, std::int64_t> ServerPair::balances() {
    std::map<std::string, std::int64_t> out;
    for (const auto& row : query("SELECT id, coin_paise FROM users")) out[row[0]] = std::stoll(row[1]);
    return out;
}

// Polls about every 100 ms for some 10 seconds and returns the last balances read, settled or not,
// so the caller must still compare them. Only users in changes are waited for. One missing from
// before counts as 0 there, so a change of 500 is met at 500 paise.
std::map<std::string, std::int64_t> ServerPair::settledBalances(const std::map<std::string, std::int64_t>& before,
                                                                const std::map<std::string, std::int64_t>& changes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        auto now = balances();
        bool settled = true;
        // A user with no row yet counts as unsettled, and the count test keeps at() from throwing.
        for (const auto& [user, change] : changes)
            settled = settled && now.count(user) && now.at(user) - (before.count(user) ? before.at(user) : 0) == change;
        if (settled || std::chrono::steady_clock::now() > deadline) return now;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Keeps the order of the file. Each line must be a JSON object, as value() throws on other kinds.
std::vector<json> ServerPair::linesOf(const BotRun& run, const std::string& event) {
    std::vector<json> out;
    for (const auto& line : run.lines)
        if (line.value("event", "") == event) out.push_back(line);
    return out;
}

std::pair<int, std::string> ServerPair::verifyRecords(const std::vector<json>& records,
                                                      const std::vector<std::string>& arguments) {
    const std::string file = folder_.file("deal-records-" + std::to_string(++runs_) + ".jsonl");
    {
        // The inner block closes the file, and so flushes it, before the verifier opens it.
        std::ofstream out(file);
        for (const auto& record : records) out << record.dump() << "\n";
    }
    std::vector<std::string> all = arguments;
    all.push_back(file);
    ChildProcess verifier(RUMMY_VERIFY_DEAL_PATH, all, {}, folder_.file("verify-" + std::to_string(runs_)));
    const int status = verifier.waitForExit(std::chrono::seconds(60));
    return {status, verifier.output() + verifier.errors()};
}
