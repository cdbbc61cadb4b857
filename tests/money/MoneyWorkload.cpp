/*
 * Signs up players, prepares some of them for withdrawals and then drives a fixed number of
 * operations from several threads while the calling thread kills and restarts the server.
 * prepare() has to succeed before run(), because the client threads work on the players_ it fills.
 * During run() two atomic counters tie both sides together: one hands out operation numbers, the
 * other counts finished operations and tells the calling thread when a kill is due.
 */
#include "tests/money/MoneyWorkload.h"

#include <sodium.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "server/api/SqlSession.h"
#include "server/api/Storage.h"
#include "server/api/StorageError.h"
#include "tests/money/MoneyClient.h"
#include "tests/money/MoneyOperations.h"
#include "tests/money/MoneyServer.h"

namespace {

// Pads with zeros on the left and does not cut: digits(42, 6) gives "000042", while a value wider
// than the width keeps its full length.
std::string digits(std::int64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    return text;
}

}  // namespace

MoneyWorkload::MoneyWorkload(MoneyServer& server, api::Storage& storage, MoneyJournal& journal)
    : server_(server), storage_(storage), journal_(journal) {
    runId_ = "m" + digits(randombytes_uniform(1000000), 6);
}

std::string MoneyWorkload::signUp(int index, const std::string& referralCode) {
    MoneyClient client(server_, traffic_, kPatience);
    // Ten digits while the index stays below 10000; its four digits at the end keep the numbers of
    // one run apart even when the random parts are equal.
    const auto mobile = "9" + digits(randombytes_uniform(100000), 5) + digits(index, 4);
    const auto signedUp = client.player({{"TAG", "SIGNUP"},
                                         {"name", "Player " + std::to_string(index)},
                                         {"email", runId_ + "-" + std::to_string(index) + "@money.example"},
                                         {"password", "money-pass-" + std::to_string(index)},
                                         {"mobile", mobile},
                                         {"refralCode", referralCode}},
                                        "", MoneyClient::Retry::Never);
    if (!signedUp.ok()) return "SIGNUP of player " + std::to_string(index) + ": " + signedUp.body;
    MoneyPlayer player;
    // The ids have to arrive as JSON strings: value() with a text default throws on a number, and
    // stoll throws on text that does not begin with one.
    player.id = std::stoll(signedUp.envelope["data"][0].value("id", "0"));
    player.sessionToken = signedUp.envelope["data"][0].value("session_token", "");
    const auto info = client.player({{"TAG", "USER_INFO"}, {"id", std::to_string(player.id)}}, player.sessionToken,
                                    MoneyClient::Retry::Never);
    if (!info.ok()) return "USER_INFO of player " + std::to_string(index) + ": " + info.body;
    const auto& record = info.envelope["data"][0];
    player.pageToken = record.value("access_token", "");
    player.referralCode = record.value("r_code", "");
    player.parentId = std::stoll(record.value("parent_id", "0"));
    if (player.pageToken.empty()) return "USER_INFO gave player " + std::to_string(index) + " no page token";
    players_.push_back(player);
    return {};
}

void MoneyWorkload::setUpBank(MoneyPlayer& player, int index) {
    player.withdraws = true;
    player.accountName = "Player " + std::to_string(index);
    player.accountNumber = "5000" + digits(player.id, 8);
    player.ifsc = "MONY0" + digits(index, 6);
    // As if the bank account had been verified and a first deposit made long ago. The server writes all the
    // while, and SQLite's busy wait is not a queue: on a loaded machine this outside writer can lose its turn
    // for longer than the wait, so it tries again rather than ending the test.
    for (int attempt = 1;; ++attempt) {
        try {
            storage_.transaction(api::Storage::TransactionKind::Write, [&](api::SqlSession& session) {
                session
                    .query(
                        "UPDATE users SET bank_verify = 1, account_name = $2, account_number = $3, ifsc = $4, "
                        "bank_name = $5, "
                        "first_payment = 1 WHERE id = $1")
                    .bind(1, player.id)
                    .bind(2, player.accountName)
                    .bind(3, player.accountNumber)
                    .bind(4, player.ifsc)
                    .bind(5, "Money Test Bank")
                    .run();
            });
            return;
        } catch (const api::StorageError&) {
            if (attempt == 20) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

std::string MoneyWorkload::prepare(int players, int withdrawing, int referred) {
    for (int i = 0; i < players - referred; ++i)
        if (auto problem = signUp(i, ""); !problem.empty()) return problem;
    // The last ones were referred by the first ones: their first deposit earns the referrer a bonus once.
    for (int i = players - referred; i < players; ++i) {
        // With 10 players and 3 referred, players 7, 8 and 9 take the codes of 0, 1 and 2. This
        // relies on signUp() appending in index order and on at least one player signing up
        // without a code.
        const auto code = players_[static_cast<std::size_t>(i - (players - referred))].referralCode;
        if (auto problem = signUp(i, code); !problem.empty()) return problem;
    }
    for (int i = 0; i < withdrawing; ++i) setUpBank(players_[static_cast<std::size_t>(i)], i);
    std::string output;
    if (server_.admin({"coupons", "add", MoneyOperations::kCoupon, "--bonus",
                       std::to_string(MoneyOperations::kCouponBonusPaise / 100), "--min", "0"},
                      &output) != 0)
        return "coupons add: " + output;
    return {};
}

MoneyWorkload::Figures MoneyWorkload::run(int operations, int threads, const std::vector<int>& killAfter) {
    Figures figures;
    figures.operations = operations;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    const MoneyOperations::Context context{server_, storage_, journal_, traffic_, players_, runId_, kPatience};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t) {
        clients.emplace_back([&, t] {
            // Different draws lie at least 1000003 apart once multiplied, so adding the thread
            // number gives the threads different values even when two draws are equal.
            MoneyOperations operationsOfThread(context, randombytes_random() * 1000003ULL + static_cast<unsigned>(t));
            // Each number goes to one thread. With 100 operations and 8 threads, next ends at 108,
            // as each thread draws one number too many before it stops.
            for (int index = next++; index < operations; index = next++) {
                operationsOfThread.run(index);
                ++done;
            }
        });
    }
    // The kills, from here, while the clients go on.
    for (const int after : killAfter) {
        // The second condition ends the wait when the threshold lies beyond the total. Thresholds
        // belong in rising order: one already passed kills as soon as the previous restart is
        // over.
        while (done.load() < after && done.load() < operations)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (done.load() >= operations) break;
        Kill kill;
        kill.afterOperations = done.load();
        // Taken before the kill, since requests that fail because of it would already lower the
        // count.
        kill.atKill = traffic_.snapshot();
        const auto killed = std::chrono::steady_clock::now();
        server_.killNow();
        // A failed restart is noted instead of thrown: leaving here would destroy joinable
        // threads, which terminates the process.
        if (!server_.start()) journal_.fault("the server did not start again after a kill: " + server_.errors());
        kill.downFor = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
        figures.kills.push_back(kill);
    }
    for (auto& client : clients) client.join();
    figures.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    return figures;
}
