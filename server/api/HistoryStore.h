#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/api/Storage.h"

namespace api {

// A player's wallet as they read it: every ledger row (deposits, bonuses, table results, withdrawals paid)
// and the withdrawals still waiting or refused, newest first, each described in the player's words.
class HistoryStore {
public:
    struct Entry {
        std::int64_t at = 0;
        std::string kind;  // the ledger kind, or "withdrawal" for a request not paid
        std::string description;
        std::string transactionId;  // "L<ledger id>" or "W<withdrawal id>"
        std::int64_t amountPaise = 0;
        std::optional<std::int64_t> balancePaise;  // after the row; none for a request that moved no money
        std::string state;                         // "completed", "pending", "paid" or "refused"
        std::int64_t expectedAt = 0;               // when a pending withdrawal should be paid
    };
    struct Wallet {
        std::int64_t balancePaise = 0;
        std::int64_t depositPaise = 0;
        std::int64_t bonusPaise = 0;
        std::int64_t heldPaise = 0;  // stakes at tables and withdrawals waiting
        std::int64_t withdrawablePaise = 0;
    };

    static constexpr std::int64_t kLimit = 200;
    static constexpr const char* kCompleted = "completed";

    explicit HistoryStore(Storage& storage) : storage_(storage) {}

    // The newest `limit` entries; a pending withdrawal is expected `payoutSeconds` after it was asked for.
    std::vector<Entry> entries(std::int64_t userId, std::int64_t payoutSeconds, std::int64_t limit = kLimit);
    // Null for an unknown user.
    std::optional<Wallet> wallet(std::int64_t userId);

    // What a ledger row of this kind and amount is, in the player's words.
    static std::string describe(const std::string& kind, std::int64_t amountPaise);

private:
    Storage& storage_;
};

}  // namespace api
