/*
 * Runs a password reset from the first request to the stored password. start issues a one-time
 * code through OtpStore and records the reset beside it; check and complete both go through find,
 * which reads the row by the token's keyed hash and turns its state into an Outcome. Callers are
 * expected to run check first, make the costly password hash, then call complete, which judges the
 * token again inside its own write transaction. The token text itself leaves only through Started,
 * so a lost token cannot be recovered from the table and a new reset has to be started.
 */
#include "server/api/PasswordResetStore.h"

#include <sodium.h>

#include <stdexcept>

#include "server/api/ApiSessionStore.h"

namespace api {

// The number and label choose the key that hashes reset tokens. Changing either of them, or the
// secret, makes the hashes already stored impossible to find, so open resets would then answer
// Unknown.
PasswordResetStore::PasswordResetStore(Storage& storage, const std::string& tokenSecret)
    : storage_(storage), otps_(storage, tokenSecret), key_(OtpCode::deriveKey(tokenSecret, 2, "pwresets")) {}

// 32 random bytes become 43 characters of URL-safe base64 without padding, so the token can travel
// in an address or a form unchanged.
std::string PasswordResetStore::newToken() {
    // sodium_init answers 1 when the library was already started, so only a negative result is a
    // failure and calling it for each token does no harm.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    char text[sodium_base64_ENCODED_LEN(sizeof bytes, variant)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, variant);
    return text;
}

PasswordResetStore::Started PasswordResetStore::start(std::int64_t userId, const std::string& mobile,
                                                      const std::string& code, std::int64_t now, int sendLimit) {
    Started started;
    const auto token = newToken();
    const auto tokenHash = OtpCode::hashText(key_, token);
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        // Cleared inside the block, so a run of it never builds on what an earlier run left in
        // started.
        started = {};
        const OtpStore::Request request{userId, {OtpDestination::kMobile, mobile}, OtpStore::kReset, now};
        started.otp = otps_.issueIn(session, request, code, sendLimit);
        // When the code was not issued, no reset row is written and the token stays empty; the
        // caller reads the reason from started.otp.
        if (started.otp.outcome != OtpStore::IssueOutcome::Issued) return;
        session
            .query(
                "INSERT INTO password_resets (token_hash, user_id, otp_id, created_at, expires_at)"
                " VALUES ($1, $2, $3, $4, $5)")
            .bind(1, tokenHash)
            .bind(2, userId)
            .bind(3, started.otp.id)
            .bind(4, now)
            .bind(5, now + kLifetimeSeconds)
            .run();
        started.token = token;
    });
    return started;
}

PasswordResetStore::Found PasswordResetStore::find(SqlSession& session, const std::string& tokenHash,
                                                   std::int64_t now) const {
    Found found;
    std::int64_t otpId = 0;
    {
        // The inner block ends this query before verifiedFor uses the same session. A token
        // without a row leaves the outcome Unknown and the user id 0.
        auto query = session.query(
            "SELECT r.user_id, r.otp_id, r.expires_at, r.used_at, u.status FROM password_resets r"
            " JOIN users u ON u.id = r.user_id WHERE r.token_hash = $1");
        if (!query.bind(1, tokenHash).step()) return found;
        found.userId = query.integer(0);
        otpId = query.integer(1);
        const auto expiresAt = query.integer(2);
        const auto usedAt = query.integer(3);
        const bool active = query.integer(4) == 1;
        // The first match wins: a used reset answers Used even when it has also expired. The
        // lifetime excludes its last second: a reset made at 1000 expires at 1900, so it can still
        // be ready at 1899 and is Expired at 1900.
        found.outcome = usedAt != 0        ? Outcome::Used
                        : now >= expiresAt ? Outcome::Expired
                        : !active          ? Outcome::Inactive
                                           : Outcome::Ready;
    }
    // The code is looked at last, so CodeNotVerified tells the caller that nothing but the code
    // stands in the way.
    if (found.outcome == Outcome::Ready && !OtpStore::verifiedFor(session, otpId, found.userId, OtpStore::kReset))
        found.outcome = Outcome::CodeNotVerified;
    return found;
}

PasswordResetStore::Outcome PasswordResetStore::check(const std::string& token, std::int64_t now) {
    Outcome outcome = Outcome::Unknown;
    const auto tokenHash = OtpCode::hashText(key_, token);
    storage_.transaction(Storage::TransactionKind::Read,
                         [&](SqlSession& session) { outcome = find(session, tokenHash, now).outcome; });
    return outcome;
}

PasswordResetStore::Outcome PasswordResetStore::complete(const std::string& token, const std::string& passwordHash,
                                                         std::int64_t now) {
    Outcome outcome = Outcome::Unknown;
    const auto tokenHash = OtpCode::hashText(key_, token);
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        // Time passes between check and this call, so the reset may have been used or have expired
        // meanwhile. Judging it in the transaction that also marks it used lets one token change
        // the password once.
        const auto found = find(session, tokenHash, now);
        outcome = found.outcome;
        if (outcome != Outcome::Ready) return;
        session.query("UPDATE users SET password_hash = $1 WHERE id = $2")
            .bind(1, passwordHash)
            .bind(2, found.userId)
            .run();
        // Selected by user and not by token: an older reset that is still open could otherwise
        // change the new password again.
        session.query("UPDATE password_resets SET used_at = $1 WHERE user_id = $2 AND used_at = 0")
            .bind(1, now)
            .bind(2, found.userId)
            .run();
        // Whoever knew the old password is signed out everywhere.
        ApiSessionStore::endAll(session, found.userId);
        outcome = Outcome::Changed;
    });
    return outcome;
}

}  // namespace api
