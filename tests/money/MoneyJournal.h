#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

// What the money test's clients asked of the server and what it acknowledged, kept as they go (many
// threads at once), so the audit can hold the database to every acknowledged operation and account for
// every one whose answer was lost. Also the time each operation took, by kind, and the faults the clients
// saw in answers.
class MoneyJournal {
public:
    struct Amount {
        std::int64_t userId = 0;
        std::int64_t paise = 0;
    };
    // A payment whose form was posted with "pay".
    struct Payment {
        std::int64_t userId = 0;
        std::int64_t paise = 0;
        std::string formToken;
        std::string pageToken;
        bool coupon = false;         // opened with the coupon code typed
        std::int64_t receiptId = 0;  // the payment id the server's receipt named; 0 while unacknowledged
    };
    struct Deal {
        std::vector<Amount> holds;
        std::vector<Amount> changes;  // what its first settlement names
        std::int64_t feePaise = 0;
        bool reserveAcknowledged = false;
        bool reserveRefused = false;  // refused: nothing may be held or settled under it
        bool settleSent = false;
        bool settleAcknowledged = false;
        // A rejoin's stake: held under an id of its own, released by the settlement of the game it is part of.
        std::string partOf;
    };
    struct Withdrawal {
        std::int64_t id = 0;
        std::int64_t userId = 0;
        std::int64_t paise = 0;
        std::string decision;  // "" while pending, "paid" or "refused"
    };
    enum class Kind { Deposit, Settlement, Hold, Withdrawal, Decision, Refusal };
    static constexpr int kKinds = 6;
    static const char* name(Kind kind);

    // ---- deposits
    void posting(const Payment& payment);
    void paid(const std::string& formToken, std::int64_t receiptId);
    // A deposit acknowledged before, for replays; nothing when there is none yet.
    std::optional<Payment> anyPaid(std::mt19937_64& random) const;
    std::map<std::string, Payment> payments() const;  // by form token
    std::set<std::int64_t> couponUsers() const;       // players with an acknowledged deposit opened with the coupon

    // ---- deals
    void planned(const std::string& dealId, const std::vector<Amount>& holds, const std::string& partOf = {});
    void reserved(const std::string& dealId);
    void reserveRefused(const std::string& dealId);
    // Before the first settlement is sent: what it names.
    void settling(const std::string& dealId, const std::vector<Amount>& changes, std::int64_t feePaise);
    void settled(const std::string& dealId);
    std::optional<std::pair<std::string, Deal>> anySettled(std::mt19937_64& random) const;
    std::map<std::string, Deal> deals() const;

    // ---- withdrawals
    void requested(const Withdrawal& withdrawal);
    void requestUnknown(std::int64_t userId);
    // A pending withdrawal taken off the list, so one operator decides it (a replay of the decision comes after).
    std::optional<Withdrawal> takePending(std::mt19937_64& random);
    void decided(std::int64_t id, const std::string& decision);
    std::map<std::int64_t, Withdrawal> withdrawals() const;
    std::map<std::int64_t, int> unknownRequests() const;  // by user

    // ---- faults, timings, counts
    void fault(const std::string& text);
    std::vector<std::string> faults() const;
    void took(Kind kind, std::chrono::steady_clock::duration time);
    // The 50th and 99th percentile in milliseconds, and the count.
    struct Percentiles {
        double p50 = 0;
        double p99 = 0;
        std::size_t count = 0;
    };
    Percentiles percentiles(Kind kind) const;
    void count(const std::string& what, int n = 1);
    std::map<std::string, int> counts() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Payment> payments_;
    std::vector<std::string> paidTokens_;
    std::map<std::string, Deal> deals_;
    std::vector<std::string> settledDeals_;
    std::map<std::int64_t, Withdrawal> withdrawals_;
    std::vector<std::int64_t> pending_;
    std::map<std::int64_t, int> unknownRequests_;
    std::vector<std::string> faults_;
    std::vector<double> times_[kKinds];
    std::map<std::string, int> counts_;
};
