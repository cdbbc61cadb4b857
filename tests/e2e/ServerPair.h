#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

// Both servers as processes on 127.0.0.1, with a fresh database and secrets of their own, and the table
// bots run against them as a player would run rummy-tablebot. `roomSettings` adds to (or replaces) the
// room server's environment before it starts.
class ServerPair : public ::testing::Test {
public:
    static std::string randomHex(int bytes);
    // A record's numbers and ids may be JSON numbers or their text.
    static std::string textOf(const nlohmann::json& value);

protected:
    struct BotRun {
        int status = -1;
        std::string output;
        std::vector<nlohmann::json> lines;  // the --results file
    };

    // How long a bot waits for the next step of the game (a join, a deal's start or end) before it gives up.
    static constexpr int kStepSeconds = 15;
    static constexpr int kNoDealStatus = 3;  // rummy-tablebot: the table never started a deal

    void SetUp() override;
    void TearDown() override;

    // Money for the bots, booked as a deposit through the web API's own storage on its database (the
    // server keeps running: SQLite lets two connections share the file).
    void deposit(const std::vector<std::string>& userIds, std::int64_t paise);
    BotRun runBots(const std::vector<std::string>& arguments, int deals);
    // Reads the database directly, as an outside observer of what the web API server wrote.
    std::vector<std::vector<std::string>> query(const std::string& sql);
    // Every account's spendable money, in paise, by user id.
    std::map<std::string, std::int64_t> balances();
    // The balances once the last deal's settlement is written: the table settles after the deal has
    // ended, perhaps after the bots left, so this waits a little for the expected figures.
    std::map<std::string, std::int64_t> settledBalances(const std::map<std::string, std::int64_t>& before,
                                                        const std::map<std::string, std::int64_t>& changes);
    static std::vector<nlohmann::json> linesOf(const BotRun& run, const std::string& event);
    // rummy-verify-deal on these records (one a line), with its extra arguments; its exit status and output.
    std::pair<int, std::string> verifyRecords(const std::vector<nlohmann::json>& records,
                                              const std::vector<std::string>& arguments = {});

    std::map<std::string, std::string> roomSettings;
    TemporaryFolder folder_{"rummy-e2e"};
    std::unique_ptr<ChildProcess> room_;
    std::unique_ptr<ChildProcess> api_;
    std::string apiUrl_;
    std::string roomServer_;
    std::string databasePath_;
    std::string password_ = "bot-" + randomHex(8);
    int runs_ = 0;
};
