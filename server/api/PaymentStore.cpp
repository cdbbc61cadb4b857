/*
 * Keeps payments and moves each from open to paid or cancelled, once. open stores the row under
 * the hash of a random form token; pay and cancel find it again through byToken, test its state
 * and change it in the same write transaction. A payment that becomes paid goes through credit,
 * which books the deposit, redeems the coupon, updates the user and may pay the referrer, all in
 * the session of that transaction. Functions that take a SqlSession rely on the caller's
 * transaction and must not be called outside one.
 */
#include "server/api/PaymentStore.h"

#include <sodium.h>

#include <stdexcept>

#include "server/api/LedgerWriter.h"
#include "server/api/SqlSession.h"
#include "server/api/Storage.h"

namespace api {
namespace {

// readPayment reads these columns by position, so a change of order or a new column must be made
// in both places.
const std::string kPaymentColumns =
    "id, user_id, amount_paise, coupon, bonus_paise, referable, state, created_at, paid_at FROM payments";

PaymentStore::Payment readPayment(const SqlQuery& query) {
    PaymentStore::Payment payment;
    payment.id = query.integer(0);
    payment.userId = query.integer(1);
    payment.amountPaise = query.integer(2);
    payment.coupon = query.text(3);
    payment.bonusPaise = query.integer(4);
    payment.referable = query.integer(5) != 0;
    payment.state = query.text(6);
    payment.createdAt = query.integer(7);
    payment.paidAt = query.integer(8);
    return payment;
}

// Returns the balance after the change. A refused credit throws, so a payment does not go on as
// paid without its money.
std::int64_t credited(SqlSession& session, const LedgerWriter::Change& change) {
    const auto balance = LedgerWriter::apply(session, change);
    // A credit is refused only for a user who is not there, which the payment's checks ruled out.
    if (!balance) throw std::runtime_error("the wallet of user " + std::to_string(change.userId) + " refused a credit");
    return *balance;
}

}  // namespace

// 32 random bytes give 43 characters that need no escaping in an address or a form.
std::string PaymentStore::newFormToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char text[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return text;
}

// The hash has no key or salt, so the same token gives the same 64 hex digits every time and the
// row can be found by equality.
std::string PaymentStore::tokenHash(std::string_view formToken) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(formToken.data()), formToken.size());
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// The plain token goes back to the caller just once, in Opened; the row keeps its hash. When the
// player has too many open payments, opened stays false with an empty token and nothing is
// inserted.
PaymentStore::Opened PaymentStore::open(const NewPayment& payment) {
    Opened opened;
    const auto formToken = newFormToken();
    const auto hash = tokenHash(formToken);
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        opened = {};
        {
            auto count = session.query(
                "SELECT COUNT(*) FROM payments WHERE user_id = $1 AND state = 'open' AND created_at > $2");
            // Counts open payments younger than an hour: at time 10000 one made at 6401 still
            // counts and one made at 6400 does not. Paying or cancelling one makes room at once.
            // The count and the insert share a write transaction, so the limit is judged on the
            // state the insert adds to.
            count.bind(1, payment.userId).bind(2, payment.at - 3600);
            if (count.step() && count.integer(0) >= kOpenPerHour) return;
        }
        auto insert = session.query(
            "INSERT INTO payments (user_id, amount_paise, coupon, bonus_paise, referable, state, form_token_hash,"
            " created_at) VALUES ($1, $2, $3, $4, $5, 'open', $6, $7) RETURNING id");
        insert.bind(1, payment.userId).bind(2, payment.amountPaise).bind(3, payment.coupon);
        insert.bind(4, payment.bonusPaise).bind(5, payment.referable ? 1 : 0).bind(6, hash).bind(7, payment.at);
        if (!insert.step()) throw std::runtime_error("a new payment got no id");
        opened = {true, insert.integer(0), formToken};
        insert.run();
    });
    return opened;
}

std::optional<PaymentStore::Payment> PaymentStore::find(std::int64_t id, std::int64_t userId) {
    std::optional<Payment> found;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        found.reset();
        auto query = session.query("SELECT " + kPaymentColumns + " WHERE id = $1 AND user_id = $2");
        if (query.bind(1, id).bind(2, userId).step()) found = readPayment(query);
    });
    return found;
}

std::optional<PaymentStore::Payment> PaymentStore::byToken(SqlSession& session, std::string_view formToken,
                                                           std::int64_t userId) {
    auto query = session.query("SELECT " + kPaymentColumns + " WHERE form_token_hash = $1");
    if (!query.bind(1, tokenHash(formToken)).step()) return std::nullopt;
    auto payment = readPayment(query);
    // A token that belongs to another player's payment is answered like an unknown one, so a form
    // cannot be paid or cancelled under a different account.
    if (payment.userId != userId) return std::nullopt;
    return payment;
}

// Paid here means that nothing stands in the way, not that money has moved; pay acts on that
// answer. The state is tested before the age, so an old payment that was paid answers AlreadyPaid
// and not Expired. With a lifetime of 3600 seconds, a payment exactly 3600 old can still be paid.
PaymentStore::Outcome PaymentStore::hindrance(const Payment& payment, std::int64_t now, const Rules& rules) {
    if (payment.state == "paid") return Outcome::AlreadyPaid;
    if (payment.state != "open") return Outcome::AlreadyCancelled;
    if (now - payment.createdAt > rules.lifetimeSeconds) return Outcome::Expired;
    return Outcome::Paid;
}

PaymentStore::Result PaymentStore::pay(std::string_view formToken, std::int64_t userId, std::int64_t now,
                                       const Rules& rules) {
    Result result;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        // Built up locally and copied to result at the end, so a block that throws midway leaves
        // no half-filled result behind.
        Result attempt;
        const auto payment = byToken(session, formToken, userId);
        if (payment) {
            attempt.payment = *payment;
            attempt.outcome = hindrance(*payment, now, rules);
        }
        if (attempt.outcome == Outcome::Paid) {
            // The state moves only from open: together with the check above, in one write transaction, a
            // second post of the token (a reload, a replay, two at once) finds it paid.
            session.query("UPDATE payments SET state = 'paid', paid_at = $2 WHERE id = $1 AND state = 'open'")
                .bind(1, attempt.payment.id)
                .bind(2, now)
                .run();
            // Exactly one row must have moved before any money is credited; otherwise the wallet
            // could grow for a payment that was not open.
            if (session.changes() != 1) throw std::runtime_error("an open payment could not be marked paid");
            credit(session, attempt, now, rules);
        }
        result = attempt;
    });
    return result;
}

void PaymentStore::credit(SqlSession& session, Result& result, std::int64_t now, const Rules& rules) {
    auto& payment = result.payment;
    std::int64_t firstPayment = 0;
    std::int64_t parentId = 0;
    {
        // Read before the update below sets first_payment to 1; read after it, no payment would
        // count as the first and no referrer would be paid.
        auto user = session.query("SELECT first_payment, parent_id FROM users WHERE id = $1");
        if (!user.bind(1, payment.userId).step()) throw std::runtime_error("a payment of a user who is not there");
        firstPayment = user.integer(0);
        parentId = user.integer(1);
    }
    const auto ref = "payment-" + std::to_string(payment.id);
    // Deposit and bonus are separate ledger entries under the same reference. For 50000 paise and
    // a bonus of 5000, the first carries 50000 in the deposit field and the second 5000 in the
    // bonus field.
    result.balanceAfter =
        credited(session, {payment.userId, payment.amountPaise, "deposit", ref, now, payment.amountPaise, 0});
    std::int64_t bonus = 0;
    if (!payment.coupon.empty()) {
        // The coupon is judged again at payment, since it may have run out after the page was
        // opened. A refusal leaves the bonus at 0 and the deposit stands, with the reason in
        // result.coupon.
        const auto verdict =
            CouponStore::redeem(session, payment.coupon, payment.userId, payment.id, payment.amountPaise, now);
        result.coupon = verdict.outcome;
        if (verdict.outcome == CouponStore::Outcome::Valid) bonus = verdict.bonusPaise;
    }
    if (bonus > 0) result.balanceAfter = credited(session, {payment.userId, bonus, "bonus", ref, now, 0, bonus});
    // Replaces the bonus promised at opening with the one really given, 0 included, which is what
    // the receipt shows.
    session.query("UPDATE payments SET bonus_paise = $2 WHERE id = $1").bind(1, payment.id).bind(2, bonus).run();
    session
        .query(
            "UPDATE users SET first_payment = 1, referable = CASE WHEN $2 = 1 THEN 1 ELSE referable END"
            " WHERE id = $1")
        .bind(1, payment.userId)
        .bind(2, payment.referable ? 1 : 0)
        .run();
    // A referrer is paid for the first payment only, and not when the player is named as their own
    // referrer or the bonus is set to 0.
    if (firstPayment == 0 && parentId > 0 && parentId != payment.userId && rules.referralBonusPaise > 0)
        result.referralPaise = payReferral(session, payment.userId, parentId, now, rules.referralBonusPaise);
    // Brings the copy in the result in line with the rows just written, so the caller need not
    // read the payment again.
    payment.state = "paid";
    payment.paidAt = now;
    payment.bonusPaise = bonus;
}

std::int64_t PaymentStore::payReferral(SqlSession& session, std::int64_t userId, std::int64_t parentId,
                                       std::int64_t now, std::int64_t paise) {
    {
        auto parent = session.query("SELECT 1 FROM users WHERE id = $1");
        // A referrer who no longer exists earns nothing, and the player's own payment still goes
        // through; crediting would throw instead.
        if (!parent.bind(1, parentId).step()) return 0;
    }
    {
        // Keyed by the new player: whatever happens later, one player earns their referrer one bonus.
        auto once = session.query(
            "INSERT INTO referral_bonuses (user_id, parent_id, paise, created_at) VALUES ($1, $2, $3, $4)"
            " ON CONFLICT (user_id) DO NOTHING RETURNING user_id");
        once.bind(1, userId).bind(2, parentId).bind(3, paise).bind(4, now);
        // On a conflict the insert returns no row, so a row here means that this call recorded the
        // bonus. Only then is the referrer credited.
        const bool first = once.step();
        once.run();
        if (!first) return 0;
    }
    credited(session, {parentId, paise, "referral", "referral-" + std::to_string(userId), now, 0, paise});
    return paise;
}

// Follows the same path as pay but tests the state alone, without the age, and touches no wallet.
// A payment already settled is reported as it is and stays unchanged.
PaymentStore::Result PaymentStore::cancel(std::string_view formToken, std::int64_t userId) {
    Result result;
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        Result attempt;
        const auto payment = byToken(session, formToken, userId);
        if (payment) {
            attempt.payment = *payment;
            attempt.outcome = payment->state == "paid"        ? Outcome::AlreadyPaid
                              : payment->state == "cancelled" ? Outcome::AlreadyCancelled
                                                              : Outcome::Cancelled;
        }
        if (attempt.outcome == Outcome::Cancelled) {
            session.query("UPDATE payments SET state = 'cancelled' WHERE id = $1 AND state = 'open'")
                .bind(1, attempt.payment.id)
                .run();
            if (session.changes() != 1) throw std::runtime_error("an open payment could not be cancelled");
            attempt.payment.state = "cancelled";
        }
        result = attempt;
    });
    return result;
}

}  // namespace api
