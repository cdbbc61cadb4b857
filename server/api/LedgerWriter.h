#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace api {

class SqlSession;

// Every change of a balance outside the tables (deposits, bonuses, withdrawals) goes through here, inside
// an open transaction: one guarded statement moves the balance and a ledger row records it, so each user's
// ledger always adds up to their balance and no balance goes below zero or below what is on hold.
//
// A balance has three parts: the deposited part (deposit_paise), the bonus part (bonus_paise) and the rest,
// the winnings, which alone may be withdrawn. A loss takes the winnings first, then the bonus, then the
// deposit: the deposit is cut down to the new balance, and the bonus to what the deposit leaves of it.
class LedgerWriter {
public:
    struct Change {
        std::int64_t userId = 0;
        std::int64_t paise = 0;  // added to the balance; negative takes
        std::string kind;        // the ledger row's kind: "deposit", "bonus", "referral", "withdrawal", ...
        std::string ref;         // the ledger row's deal_id column: what the change belongs to
        std::int64_t at = 0;
        std::int64_t depositPaise = 0;  // added to the deposited part
        std::int64_t bonusPaise = 0;    // added to the bonus part
    };

    // The new balance, or nothing (and nothing written) for an unknown user or when the balance would go
    // below zero or below the user's holds other than exceptHold.
    static std::optional<std::int64_t> apply(SqlSession& session, const Change& change,
                                             const std::string& exceptHold = {});
    // What the user has on hold, leaving out the hold of that id.
    static std::int64_t held(SqlSession& session, std::int64_t userId, const std::string& exceptHold = {});
    // The winnings not on hold: balance less deposit, bonus and holds, never below zero; 0 for an unknown user.
    static std::int64_t withdrawable(SqlSession& session, std::int64_t userId);
};

}  // namespace api
