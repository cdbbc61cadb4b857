#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/api/Coupon.h"

namespace api {

class SqlSession;
class Storage;

// The operator's coupons and the players' uses of them. A player gets a coupon's bonus once: the use is
// recorded in the payment's own transaction, keyed by code and player, so two payments with one code
// never both get it.
class CouponStore {
public:
    enum class Outcome { Valid, Unknown, Expired, Used, BelowMinimum };
    struct Verdict {
        Outcome outcome = Outcome::Unknown;
        Coupon coupon;
        std::int64_t bonusPaise = 0;  // what a Valid coupon adds to the deposit it was checked with
    };
    struct Listed {
        Coupon coupon;
        std::int64_t uses = 0;
    };
    static constexpr std::size_t kMaxCodeLength = 32;

    explicit CouponStore(Storage& storage) : storage_(storage) {}

    // The code as stored (upper case), or empty text when the typed text cannot be a code.
    static std::string normalize(std::string_view typed);
    // The active coupons (removed ones too when asked), by code, with how often each was used.
    std::vector<Listed> list(bool removedToo);
    // False, changing nothing, when an active coupon has the code. A removed code may be added again with
    // new terms; whoever used it before still cannot use it again.
    bool add(const Coupon& coupon);
    // False for a code that is not active.
    bool remove(const std::string& code);
    // Whether this player may use the typed code on a deposit of depositPaise (0: the amount is not known
    // yet, and the minimum is not checked).
    Verdict check(std::string_view typed, std::int64_t userId, std::int64_t depositPaise, std::int64_t now);
    static Verdict check(SqlSession& session, std::string_view typed, std::int64_t userId, std::int64_t depositPaise,
                         std::int64_t now);
    // Inside a payment's transaction: checks the code again and records its use by the payment; a Valid
    // verdict's bonus is then the player's to credit.
    static Verdict redeem(SqlSession& session, std::string_view code, std::int64_t userId, std::int64_t paymentId,
                          std::int64_t depositPaise, std::int64_t now);

    static std::int64_t bonusFor(const Coupon& coupon, std::int64_t depositPaise);
    // "10% bonus up to ₹500.00 on a deposit of ₹100.00 or more, until 31 Dec 2025"
    static std::string describe(const Coupon& coupon);
    // What a player is told when the coupon is refused; empty for a Valid one.
    static std::string refusal(const Verdict& verdict);
    // The last day (India time) a coupon with this expiry is valid, "31 Dec 2025".
    static std::string lastDay(std::int64_t expiresAt);
    // The expiry of a coupon valid through the day YYYY-MM-DD, India time: the first second after it.
    // Nothing for text that is not a date.
    static std::optional<std::int64_t> expiryAfterDay(std::string_view date);

private:
    Storage& storage_;
};

}  // namespace api
