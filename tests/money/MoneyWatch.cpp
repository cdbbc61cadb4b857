/*
 * Polls the database from a thread of its own and compares the balances of users and platform with
 * their ledgers and holds. start() spawns the loop, look() does one round and hands what breaks a
 * rule to fault(), and stop() ends the loop and joins. The counters and fault lists are plain
 * members written by that thread, so they are to be read after stop() has returned.
 */
#include "tests/money/MoneyWatch.h"

#include <algorithm>
#include <chrono>

#include "server/api/SqlSession.h"
#include "server/api/Storage.h"
#include "server/api/StorageError.h"

MoneyWatch::MoneyWatch(api::Storage& storage) : storage_(storage) {}

MoneyWatch::~MoneyWatch() { stop(); }

void MoneyWatch::start() {
    // Set before the thread exists, or the loop could find false and end at once. A second start()
    // needs a stop() in between, since assigning to a joinable thread terminates the process.
    running_ = true;
    thread_ = std::thread([this] {
        while (running_) {
            // A read can meet the database mid-recovery after the server was killed, or locked past its wait on a
            // loaded machine: such a round is skipped, the next one looks again.
            try {
                look();
            } catch (const api::StorageError&) {
                ++skipped_;
            }
            ++rounds_;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

void MoneyWatch::stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

void MoneyWatch::fault(const std::string& rule, const std::string& text) {
    if (std::find(rules_.begin(), rules_.end(), rule) != rules_.end()) return;
    rules_.push_back(rule);
    // rounds_ is raised after look(), so a fault in the first round is reported as round 0.
    faults_.push_back(text + " (seen in round " + std::to_string(rounds_) + ")");
}

void MoneyWatch::look() {
    struct Seen {
        std::int64_t id, coin, deposit, bonus, ledger, held;
    };
    std::vector<Seen> users;
    std::int64_t platform = 0;
    std::int64_t platformLedger = 0;
    storage_.transaction(api::Storage::TransactionKind::Read, [&](api::SqlSession& session) {
        // The vector outlives the body, so rows of an earlier run would be checked too if the body
        // were run again.
        users.clear();
        {
            auto query = session.query(
                "SELECT u.id, u.coin_paise, u.deposit_paise, u.bonus_paise,"
                " (SELECT COALESCE(SUM(l.amount_paise), 0) FROM ledger AS l WHERE l.user_id = u.id),"
                " (SELECT COALESCE(SUM(h.amount_paise), 0) FROM holds AS h WHERE h.user_id = u.id) FROM users AS u");
            while (query.step())
                users.push_back({query.integer(0), query.integer(1), query.integer(2), query.integer(3),
                                 query.integer(4), query.integer(5)});
        }
        {
            auto query = session.query(
                "SELECT balance_paise, (SELECT COALESCE(SUM(amount_paise), 0) FROM ledger WHERE user_id = 0)"
                " FROM platform_account WHERE id = 0");
            if (query.step()) {
                platform = query.integer(0);
                platformLedger = query.integer(1);
            }
        }
    });
    for (const auto& user : users) {
        const auto who = "user " + std::to_string(user.id) + ": balance " + std::to_string(user.coin) +
                         ", deposit part " + std::to_string(user.deposit) + ", bonus part " +
                         std::to_string(user.bonus) + ", ledger " + std::to_string(user.ledger) + ", held " +
                         std::to_string(user.held) + " paise";
        if (user.coin != user.ledger) fault("ledger", "a balance is not the sum of its ledger, " + who);
        if (user.coin < 0 || user.deposit < 0 || user.bonus < 0) fault("negative", "below zero, " + who);
        // A deposit part of 300 and a bonus part of 250 on a balance of 500 make 550 and are a
        // fault; exactly 500 passes.
        if (user.deposit + user.bonus > user.coin) fault("parts", "parts beyond the balance, " + who);
        if (user.held > user.coin) fault("holds", "more held than the balance, " + who);
    }
    if (platform != platformLedger)
        fault("platform",
              "the platform has " + std::to_string(platform) + " paise, its ledger " + std::to_string(platformLedger));
}
