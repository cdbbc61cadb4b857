/*
 * Keeps one-time codes as rows of the otps table and decides whether a code may be issued or
 * accepted. Issuing counts recent rows for the destination and the account, checks an "own"
 * address against the users table, then inserts the hash under a random id. Verifying reads that
 * row, rules out the states in which no guess is allowed, spends a try and compares hashes. For an
 * "own" code it repeats the address check, as the users table may have changed since the code was
 * issued, and updates the account in the same transaction. Both lambdas assign their result afresh
 * on every path, so a transaction that is run again leaves no stale outcome.
 */
#include "server/api/OtpStore.h"

#include <sodium.h>

#include "server/api/StorageError.h"

namespace api {
namespace {

// Ids of 31 bits, which every client reads as a plain integer.
std::int64_t randomRecordId() { return 1 + static_cast<std::int64_t>(randombytes_uniform(0x7FFFFFFE)); }

// A drawn id that is already in use costs one attempt; after eight collisions in a row issueIn
// throws.
constexpr int kIdAttempts = 8;

// An e-mail column holding the word "null" in any letter case counts as having no address, just
// like an empty one.
bool isNoAddress(const std::string& text) { return text.empty() || OtpDestination::lowerCase(text) == "null"; }

}  // namespace

// The hash key comes from the token secret, so a code can be verified only with the secret it was
// issued under. The storage is held by reference and must outlive this object.
OtpStore::OtpStore(Storage& storage, const std::string& tokenSecret)
    : storage_(storage), key_(OtpCode::codeKey(tokenSecret)) {}

// The SQL must take the key as $1 and the start of the window as $2. No row counts as 0.
std::int64_t OtpStore::count(SqlSession& session, const std::string& sql, const std::string& key, std::int64_t since) {
    auto query = session.query(sql);
    query.bind(1, key).bind(2, since);
    return query.step() ? query.integer(0) : 0;
}

OtpStore::Issued OtpStore::issue(const Request& request, const std::string& code, int limit) {
    Issued issued;
    storage_.transaction(Storage::TransactionKind::Write,
                         [&](SqlSession& session) { issued = issueIn(session, request, code, limit); });
    return issued;
}

OtpStore::Issued OtpStore::issueIn(SqlSession& session, const Request& request, const std::string& code,
                                   int limit) const {
    // The window leaves out its own start: at 10000 it begins at 6400, so a row created at 6400 no
    // longer counts and one from 6401 does. With a limit of 5, five such rows refuse the sixth
    // request. Rows of every purpose count, verified or not.
    const auto since = request.at - kLimitWindowSeconds;
    const auto& address = request.destination.address;
    if (count(session, "SELECT COUNT(*) FROM otps WHERE destination = $1 AND created_at > $2", address, since) >= limit)
        return {IssueOutcome::DestinationLimit};
    // Requests without an account are all stored with user id 0, so counting them here would make
    // unrelated visitors share one limit.
    if (request.userId != 0) {
        auto query = session.query("SELECT COUNT(*) FROM otps WHERE user_id = $1 AND created_at > $2");
        query.bind(1, request.userId).bind(2, since);
        if (query.step() && query.integer(0) >= limit) return {IssueOutcome::AccountLimit};
    }
    // Checked before anything is stored, so a request for an address the account cannot claim uses
    // up no send.
    if (request.purpose == kOwn) {
        const auto fit = fitOf(session, request.userId, request.destination);
        if (fit == Fit::Taken) return {IssueOutcome::AddressTaken};
        if (fit == Fit::Other) return {IssueOutcome::NotAccountAddress};
    }
    const auto expiresAt = request.at + kLifetimeSeconds;
    for (int attempt = 0; attempt < kIdAttempts; ++attempt) {
        const auto id = randomRecordId();
        // On a taken id the insert does nothing and RETURNING yields no row, so step() tells
        // whether this id was won. The hash covers the id as well as the code, which is why it is
        // computed anew for each attempt.
        auto insert = session.query(
            "INSERT INTO otps (id, user_id, kind, destination, purpose, code_hash, created_at, expires_at)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (id) DO NOTHING RETURNING id");
        insert.bind(1, id).bind(2, request.userId).bind(3, request.destination.kind).bind(4, address);
        insert.bind(5, request.purpose).bind(6, OtpCode::hash(key_, id, code)).bind(7, request.at).bind(8, expiresAt);
        const bool stored = insert.step();
        insert.run();
        if (stored) return {IssueOutcome::Issued, id, expiresAt};
    }
    throw StorageError("no free OTP record id was found");
}

OtpStore::VerifyOutcome OtpStore::verify(std::int64_t recordId, std::string_view code, std::int64_t callerId,
                                         std::int64_t now) {
    VerifyOutcome outcome = VerifyOutcome::Unknown;
    // Returning early from the lambda is a normal end of the transaction, not a failure, so a try
    // counted before the return is kept.
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        std::int64_t userId = 0;
        std::int64_t tries = 0;
        std::int64_t verifiedAt = 0;
        std::int64_t expiresAt = 0;
        OtpDestination destination;
        std::string purpose;
        std::string storedHash;
        {
            // The inner block closes this SELECT before the updates below use the same session.
            auto query = session.query(
                "SELECT user_id, kind, destination, purpose, code_hash, tries, verified_at, expires_at FROM otps"
                " WHERE id = $1");
            if (!query.bind(1, recordId).step()) {
                outcome = VerifyOutcome::Unknown;
                return;
            }
            userId = query.integer(0);
            destination = {query.text(1), query.text(2)};
            purpose = query.text(3);
            storedHash = query.text(4);
            tries = query.integer(5);
            verifiedAt = query.integer(6);
            expiresAt = query.integer(7);
        }
        // This test comes first, so someone outside the account learns nothing about whether the
        // code was used or has expired, and cannot spend its tries.
        if (purpose == kOwn && callerId != userId) {
            outcome = VerifyOutcome::OtherAccount;
        } else if (verifiedAt != 0) {
            outcome = VerifyOutcome::AlreadyUsed;
        } else if (now >= expiresAt) {
            outcome = VerifyOutcome::Expired;
        } else if (tries >= kMaxTries) {
            outcome = VerifyOutcome::TooManyTries;
        } else {
            // The try is spent before the comparison, so a right code costs one too, even when the
            // address check then refuses it. With kMaxTries at 5, a row with 4 tries still allows
            // a guess and becomes 5; the next call gets TooManyTries.
            session.query("UPDATE otps SET tries = tries + 1 WHERE id = $1").bind(1, recordId).run();
            outcome = VerifyOutcome::Wrong;
            if (!OtpCode::sameHash(storedHash, OtpCode::hash(key_, recordId, code))) return;
            // Purposes other than "own" have no account address to compare; Fit::Own merely leads
            // them to the verified branch, where markAccount is skipped.
            const auto fit = purpose == kOwn ? fitOf(session, userId, destination) : Fit::Own;
            if (fit == Fit::Taken) {
                outcome = VerifyOutcome::AddressTaken;
            } else if (fit == Fit::Other) {
                outcome = VerifyOutcome::NotAccountAddress;
            } else {
                session.query("UPDATE otps SET verified_at = $2 WHERE id = $1").bind(1, recordId).bind(2, now).run();
                if (purpose == kOwn) markAccount(session, userId, destination, fit);
                outcome = VerifyOutcome::Verified;
            }
        }
    });
    return outcome;
}

// All three conditions must match one row, so a verified code of another account or another
// purpose does not count, nor does a missing record.
bool OtpStore::verifiedFor(SqlSession& session, std::int64_t recordId, std::int64_t userId, std::string_view purpose) {
    auto query = session.query("SELECT verified_at FROM otps WHERE id = $1 AND user_id = $2 AND purpose = $3");
    query.bind(1, recordId).bind(2, userId).bind(3, purpose);
    return query.step() && query.integer(0) != 0;
}

// Own means the account already has this address, Other that it has a different one or does not
// exist. Taken and Claimable arise only for an account with none, depending on whether somebody
// else holds the address.
OtpStore::Fit OtpStore::fitOf(SqlSession& session, std::int64_t userId, const OtpDestination& destination) {
    const bool mobile = destination.isMobile();
    std::string current;
    {
        auto query = session.query("SELECT mobile, email FROM users WHERE id = $1");
        if (!query.bind(1, userId).step()) return Fit::Other;
        current = query.text(mobile ? 0 : 1);
    }
    if (mobile ? current == destination.address : OtpDestination::lowerCase(current) == destination.address)
        return Fit::Own;
    // A stored mobile that is not a valid number counts as none, so the account may claim one.
    // This must follow the equality test, since an account's own address would otherwise be
    // reported as Other.
    const bool accountHasOne = mobile ? OtpDestination::isMobileNumber(current) : !isNoAddress(current);
    if (accountHasOne) return Fit::Other;
    // Lower-cased on both sides: addresses are compared in any letter case on every database.
    auto others = session.query(mobile ? "SELECT COUNT(*) FROM users WHERE mobile = $1 AND id <> $2"
                                       : "SELECT COUNT(*) FROM users WHERE LOWER(email) = $1 AND id <> $2");
    others.bind(1, destination.address).bind(2, userId);
    return others.step() && others.integer(0) > 0 ? Fit::Taken : Fit::Claimable;
}

// Expects Own or Claimable; the caller has to rule out Taken and Other first, because whatever is
// not Own overwrites the account's address.
void OtpStore::markAccount(SqlSession& session, std::int64_t userId, const OtpDestination& destination, Fit fit) {
    const bool mobile = destination.isMobile();
    // Only the flag is set here, so an e-mail address stored in mixed case keeps its spelling.
    if (fit == Fit::Own) {
        session
            .query(mobile ? "UPDATE users SET mobile_v = 1 WHERE id = $1"
                          : "UPDATE users SET email_v = 1 WHERE id = $1")
            .bind(1, userId)
            .run();
        return;
    }
    session
        .query(mobile ? "UPDATE users SET mobile = $2, mobile_v = 1 WHERE id = $1"
                      : "UPDATE users SET email = $2, email_v = 1 WHERE id = $1")
        .bind(1, userId)
        .bind(2, destination.address)
        .run();
}

}  // namespace api
