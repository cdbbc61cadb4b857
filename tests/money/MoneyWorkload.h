#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "tests/money/MoneyJournal.h"
#include "tests/money/MoneyPlayer.h"
#include "tests/money/MoneyTraffic.h"

namespace api {
class Storage;
}

class MoneyServer;

// The money test's players and its run: players sign up over HTTP, some are set up for withdrawals in the
// database, the operator adds a coupon, and then many clients at once run the operations, while the
// server is killed (SIGKILL) and started again on the same database after the numbers of operations named.
class MoneyWorkload {
public:
    struct Kill {
        int afterOperations = 0;
        MoneyTraffic::Snapshot atKill;
        std::chrono::milliseconds downFor{0};  // from the kill until the new server listened
    };
    struct Figures {
        std::chrono::milliseconds took{0};
        int operations = 0;
        std::vector<Kill> kills;
    };

    MoneyWorkload(MoneyServer& server, api::Storage& storage, MoneyJournal& journal);

    // Empty when the players are ready, else what went wrong.
    std::string prepare(int players, int withdrawing, int referred);
    Figures run(int operations, int threads, const std::vector<int>& killAfter);
    const std::vector<MoneyPlayer>& players() const { return players_; }

    static constexpr std::chrono::seconds kPatience{30};

private:
    std::string signUp(int index, const std::string& referralCode);
    void setUpBank(MoneyPlayer& player, int index);

    MoneyServer& server_;
    api::Storage& storage_;
    MoneyJournal& journal_;
    MoneyTraffic traffic_;
    std::vector<MoneyPlayer> players_;
    std::string runId_;
};
