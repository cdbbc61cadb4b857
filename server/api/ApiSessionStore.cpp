/*
 * Keeps signed-in sessions as rows that count as open while their end time lies in the future.
 * Opening, ending and changing a password each run in one write transaction of their own, while
 * the static methods join one the caller already holds. Expired rows are ignored by lookups and
 * removed when someone next logs in.
 */
#include "server/api/ApiSessionStore.h"

#include <sodium.h>

namespace api {

ApiSessionStore::ApiSessionStore(Storage& storage) : storage_(storage) {}

ApiSessionStore::Opened ApiSessionStore::open(std::int64_t userId, std::int64_t now, std::int64_t maxAgeSeconds) {
    // Sixteen random bytes become 32 hex digits; the extra character holds the terminating zero.
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    const Opened opened{hex, now + maxAgeSeconds};
    // Dropping, inserting and trimming commit together, so a failure leaves the table as it was.
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        // Ended sessions are of no use to anyone; dropping them here keeps the table to the open ones.
        session.query("DELETE FROM api_sessions WHERE ends_at <= $1").bind(1, now).run();
        // The new row goes in before the trim, so it counts towards the limit: with 100 open
        // sessions it makes 101, and the one created first is dropped.
        session.query("INSERT INTO api_sessions (id, user_id, created_at, ends_at) VALUES ($1, $2, $3, $4)")
            .bind(1, opened.id)
            .bind(2, userId)
            .bind(3, now)
            .bind(4, opened.endsAt)
            .run();
        // However often an account logs in, it keeps its newest sessions only.
        session
            .query(
                "DELETE FROM api_sessions WHERE user_id = $1 AND id NOT IN (SELECT id FROM api_sessions WHERE "
                "user_id = $1 ORDER BY created_at DESC, id LIMIT $2)")
            .bind(1, userId)
            .bind(2, kSessionsPerAccount)
            .run();
    });
    // Reached only when the transaction did not throw, so no id is handed out without its row.
    return opened;
}

std::optional<std::int64_t> ApiSessionStore::endOf(const std::string& sessionId, std::int64_t userId,
                                                   std::int64_t now) {
    std::optional<std::int64_t> endsAt;
    storage_.transaction(Storage::TransactionKind::Read,
                         [&](SqlSession& session) { endsAt = endOf(session, sessionId, userId, now); });
    return endsAt;
}

std::optional<std::int64_t> ApiSessionStore::endOf(SqlSession& session, const std::string& sessionId,
                                                   std::int64_t userId, std::int64_t now) {
    // The end is exclusive, matching the delete in open(): a session ending at 4600 is open at
    // 4599 and over at 4600.
    auto query = session.query("SELECT ends_at FROM api_sessions WHERE id = $1 AND user_id = $2 AND ends_at > $3");
    query.bind(1, sessionId).bind(2, userId).bind(3, now);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

void ApiSessionStore::end(const std::string& sessionId, std::int64_t userId) {
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        // The user id must match too, so a session id alone cannot end another account's session.
        session.query("DELETE FROM api_sessions WHERE id = $1 AND user_id = $2")
            .bind(1, sessionId)
            .bind(2, userId)
            .run();
    });
}

void ApiSessionStore::changePassword(std::int64_t userId, const std::string& passwordHash,
                                     const std::string& keptSessionId) {
    // One transaction, so the new password is never stored while the account's other sessions stay
    // open.
    storage_.transaction(Storage::TransactionKind::Write, [&](SqlSession& session) {
        session.query("UPDATE users SET password_hash = $1 WHERE id = $2").bind(1, passwordHash).bind(2, userId).run();
        session.query("DELETE FROM api_sessions WHERE user_id = $1 AND id <> $2")
            .bind(1, userId)
            .bind(2, keptSessionId)
            .run();
    });
}

void ApiSessionStore::endAll(SqlSession& session, std::int64_t userId) {
    // Commits or rolls back with the caller's other changes.
    session.query("DELETE FROM api_sessions WHERE user_id = $1").bind(1, userId).run();
}

}  // namespace api
