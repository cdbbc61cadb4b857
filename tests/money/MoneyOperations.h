#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/money/MoneyClient.h"
#include "tests/money/MoneyJournal.h"
#include "tests/money/MoneyPlayer.h"

namespace api {
class Storage;
}

class MoneyServer;

// The operations of the money test, as one client thread runs them: each carries its own key (a deal id,
// a payment's form token, a withdrawal id), some are sent again on purpose, and each records in the journal
// what the server acknowledged. An answer that contradicts the rules is written down as a fault.
class MoneyOperations {
public:
    struct Context {
        const MoneyServer& server;
        api::Storage& storage;  // the operator's own connection to the database
        MoneyJournal& journal;
        MoneyTraffic& traffic;
        const std::vector<MoneyPlayer>& players;
        std::string runId;  // makes the deal ids of a run its own
        std::chrono::seconds patience;
    };
    static constexpr const char* kCoupon = "MONEY50";
    static constexpr std::int64_t kCouponBonusPaise = 5000;
    // A stake no balance of the test comes near.
    static constexpr std::int64_t kBeyondAnyBalance = 100'000'000'000;

    MoneyOperations(const Context& context, std::uint64_t seed);

    // Operation number `index` of the run: the first ones give every player their first deposit, then a mix.
    void run(int index);

    void deposit(const MoneyPlayer& player, std::int64_t rupees, bool coupon);
    // Two pages opened with the coupon before either is paid: only one may give its bonus.
    void couponRace(const MoneyPlayer& player);
    // ROOM_RESERVE then ROOM_SETTLE of a deal of 2 to 6 players with a fee; some settlements replayed.
    void settlement(int index);
    // Stakes held for a deal that never ends.
    void hold(int index);
    void withdrawal();
    // The operator pays or refuses a waiting withdrawal (now and then through rummy-api-admin); a replay
    // of the decision must change nothing.
    void decide(const MoneyJournal::Withdrawal& withdrawal, bool pay, bool throughTool, bool replay);
    // A request the server must refuse, or a replay that must change nothing.
    void refusal(int index);

private:
    // Runs operation `index` and answers its kind.
    MoneyJournal::Kind choose(int index);
    const MoneyPlayer& anyPlayer();
    const MoneyPlayer& anyWithdrawingPlayer();
    std::vector<const MoneyPlayer*> distinctPlayers(int count);
    std::string dealId(int index, const char* what) const;
    static std::string amountsJson(const std::vector<MoneyJournal::Amount>& amounts);
    std::string recordJson(const std::string& dealId, const std::vector<MoneyJournal::Amount>& amounts) const;
    MoneyClient::Answer reserve(const std::string& dealId, const std::vector<MoneyJournal::Amount>& holds);
    MoneyClient::Answer settle(const std::string& dealId, const std::vector<MoneyJournal::Amount>& changes,
                               std::int64_t feePaise, const std::vector<std::string>& holdIds = {},
                               MoneyClient* via = nullptr);
    // A rejoin of the game's first player: its stake held under an id of the game's; what it adds to what
    // the player may lose (0 when it was not held).
    std::int64_t rejoin(const std::string& gameId, std::int64_t userId, std::vector<std::string>& holdIds);
    // Opens the payment page; the form token, or empty when it did not open.
    std::string openPayment(const MoneyPlayer& player, std::int64_t rupees, bool coupon);
    // Posts "pay"; the receipt's payment id, 0 when unacknowledged.
    std::int64_t pay(const MoneyJournal::Payment& payment, MoneyClient* via = nullptr);
    // True when the server accepted it.
    // `accepted`: keeps an accepted withdrawal from the operator (the journal) until the caller hands it on.
    bool requestWithdrawal(const MoneyPlayer& player, const std::string& rupees, bool mayBeAccepted,
                           MoneyClient* via = nullptr, std::vector<MoneyJournal::Withdrawal>* accepted = nullptr);
    // The same request sent on two connections at once (a double tap, a retry racing the original); the
    // second runs on the twin's connection.
    template <typename Send>
    void atOnce(Send send);
    void fault(const std::string& what, const MoneyClient::Answer& answer);

    Context context_;
    MoneyClient client_;
    MoneyClient twin_;
    std::mt19937_64 random_;
};
