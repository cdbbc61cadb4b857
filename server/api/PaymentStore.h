#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/api/CouponStore.h"

namespace api {

class SqlSession;
class Storage;

// The deposits made on the payment page. Opening the page records an open payment with a random one-time
// form token, of which only the hash is kept; posting that token pays the payment or cancels it. Paying is
// one transaction: the payment goes from open to paid, the wallet gets the deposit (and a coupon's bonus,
// once per player and code), the player's first deposit is marked, a referral registration activates the
// player's own code, and a referred player's first deposit earns the referrer their bonus once. A second
// post of the same token finds the payment paid and changes nothing.
class PaymentStore {
public:
    struct NewPayment {
        std::int64_t userId = 0;
        std::int64_t amountPaise = 0;
        std::string coupon;  // the normalised code of a coupon found valid, or empty
        std::int64_t bonusPaise = 0;
        bool referable = false;
        std::int64_t at = 0;
    };
    struct Payment {
        std::int64_t id = 0;
        std::int64_t userId = 0;
        std::int64_t amountPaise = 0;
        std::string coupon;
        std::int64_t bonusPaise = 0;  // promised while open; what was credited once paid
        bool referable = false;
        std::string state;  // "open", "paid" or "cancelled"
        std::int64_t createdAt = 0;
        std::int64_t paidAt = 0;
    };
    struct Opened {
        bool opened = false;  // false: the player has too many open payments
        std::int64_t id = 0;
        std::string formToken;
    };
    enum class Outcome { Paid, Cancelled, AlreadyPaid, AlreadyCancelled, Expired, Unknown };
    struct Result {
        Outcome outcome = Outcome::Unknown;
        Payment payment;
        std::int64_t balanceAfter = 0;
        // The coupon's verdict when paying (a coupon can be used up by another payment meanwhile).
        CouponStore::Outcome coupon = CouponStore::Outcome::Unknown;
        std::int64_t referralPaise = 0;  // what the referrer got from this payment
    };
    struct Rules {
        std::int64_t lifetimeSeconds = 3600;  // an open payment older than this can no longer be paid
        std::int64_t referralBonusPaise = 0;
    };
    // Open payments a player may have started in the last hour.
    static constexpr int kOpenPerHour = 20;

    explicit PaymentStore(Storage& storage) : storage_(storage) {}

    Opened open(const NewPayment& payment);
    // The payment of this id if it is the user's.
    std::optional<Payment> find(std::int64_t id, std::int64_t userId);
    // Pays the open payment of this form token if it is the user's.
    Result pay(std::string_view formToken, std::int64_t userId, std::int64_t now, const Rules& rules);
    Result cancel(std::string_view formToken, std::int64_t userId);

    // 32 random bytes in URL-safe base64.
    static std::string newFormToken();
    // The hex SHA-256 of a form token, as stored.
    static std::string tokenHash(std::string_view formToken);

private:
    // The payment of this token, read in the transaction, or nothing when it is unknown or someone else's.
    static std::optional<Payment> byToken(SqlSession& session, std::string_view formToken, std::int64_t userId);
    // Why the payment cannot be paid or cancelled now; Paid when it still can be.
    static Outcome hindrance(const Payment& payment, std::int64_t now, const Rules& rules);
    static void credit(SqlSession& session, Result& result, std::int64_t now, const Rules& rules);
    static std::int64_t payReferral(SqlSession& session, std::int64_t userId, std::int64_t parentId, std::int64_t now,
                                    std::int64_t paise);

    Storage& storage_;
};

}  // namespace api
