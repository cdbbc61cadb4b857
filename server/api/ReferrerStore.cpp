/*
 * Keeps the referral links between users. registerParent runs registerIn inside one write
 * transaction, so its reads, the circle check and the update belong together. friends opens its
 * own read transaction, while parentName works in the session its caller already has.
 */
#include "server/api/ReferrerStore.h"

#include <cctype>

#include "server/api/SqlSession.h"

namespace api {
namespace {

// Referral codes are made of capital letters and digits.
std::string upperCased(const std::string& code) {
    std::string out = code;
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Longer chains than this are not followed; no sign-up makes them in practice.
constexpr int kChainSteps = 64;

}  // namespace

// Climbs the parent links from "of" until it meets the ancestor, a parent of 0 or the step limit.
// If 1 referred 2 and 2 referred 3, then isAncestor(1, 3) reads parent 2, then parent 1, and
// returns true. The starting user itself is not compared.
bool ReferrerStore::isAncestor(SqlSession& session, std::int64_t ancestor, std::int64_t of) {
    std::int64_t current = of;
    for (int step = 0; step < kChainSteps && current != 0; ++step) {
        auto parent = session.query("SELECT parent_id FROM users WHERE id = $1");
        if (!parent.bind(1, current).step()) return false;
        current = parent.integer(0);
        if (current == ancestor) return true;
    }
    return false;
}

ReferrerStore::Outcome ReferrerStore::registerIn(SqlSession& session, std::int64_t userId, const std::string& code) {
    std::int64_t parentId = 0;
    bool registered = false;
    std::string ownCode;
    {
        // The query object lives only in this block and is gone before an UPDATE runs, so what
        // later steps need is copied out.
        auto user = session.query("SELECT parent_id, parent_register, r_code FROM users WHERE id = $1");
        if (!user.bind(1, userId).step()) return Outcome::UnknownUser;
        parentId = user.integer(0);
        registered = user.integer(1) == 1;
        ownCode = user.text(2);
    }
    const auto wanted = upperCased(code);
    // Handled before the owner lookup, so this code is never searched for as a player's own code.
    if (wanted == kNobodyCode) {
        // A referrer set at sign-up blocks "nobody" even while parent_register is still 0. Saying
        // "nobody" twice succeeds without another write.
        if (parentId != 0) return Outcome::AlreadyRegistered;
        if (registered) return Outcome::Nobody;
        session.query("UPDATE users SET parent_register = 1 WHERE id = $1 AND parent_register = 0 AND parent_id = 0")
            .bind(1, userId)
            .run();
        return session.changes() == 1 ? Outcome::Nobody : Outcome::AlreadyRegistered;
    }
    if (wanted == upperCased(ownCode)) return Outcome::OwnCode;
    std::int64_t ownerId = 0;
    {
        auto owner = session.query("SELECT id FROM users WHERE r_code = $1");
        if (!owner.bind(1, wanted).step()) return Outcome::UnknownCode;
        ownerId = owner.integer(0);
    }
    // With parent 7 set and parent_register 0, the code of 7 sets the flag to 1 and the code of 9
    // is turned down. After "nobody" the parent is 0, which matches no owner with a nonzero id.
    if (registered || parentId != 0) {
        // The referrer named at sign-up (or here before) is confirmed by naming it again; any other code, or a
        // code after "nobody", is a change.
        if (parentId != ownerId) return Outcome::AlreadyRegistered;
        session.query("UPDATE users SET parent_register = 1 WHERE id = $1 AND parent_id = $2")
            .bind(1, userId)
            .bind(2, ownerId)
            .run();
        return Outcome::Registered;
    }
    // Must come before the update: making the caller's own descendant its parent would close the
    // chain into a circle.
    if (isAncestor(session, userId, ownerId)) return Outcome::ReferredByCaller;
    session
        .query(
            "UPDATE users SET parent_id = $2, parent_register = 1 WHERE id = $1 AND parent_id = 0 AND "
            "parent_register = 0")
        .bind(1, userId)
        .bind(2, ownerId)
        .run();
    // The WHERE clause repeats the conditions read above, so no changed row means that a referrer
    // or "nobody" is already in place.
    return session.changes() == 1 ? Outcome::Registered : Outcome::AlreadyRegistered;
}

ReferrerStore::Outcome ReferrerStore::registerParent(std::int64_t userId, const std::string& code) {
    Outcome outcome = Outcome::UnknownUser;
    storage_.transaction(Storage::TransactionKind::Write,
                         [&](SqlSession& session) { outcome = registerIn(session, userId, code); });
    return outcome;
}

std::vector<ReferrerStore::Friend> ReferrerStore::friends(std::int64_t userId) {
    std::vector<Friend> friends;
    storage_.transaction(Storage::TransactionKind::Read, [&](SqlSession& session) {
        // Starts from an empty list on each run of the callback, so running it again could not
        // leave a friend listed twice.
        friends.clear();
        // The bonus is matched in the ON clause, not in WHERE, so a friend without a bonus stays
        // in the list with 0 paise.
        auto query = session.query(
            "SELECT u.id, u.name, COALESCE(b.paise, 0), u.created_at FROM users AS u LEFT JOIN referral_bonuses AS b "
            "ON b.user_id = u.id AND b.parent_id = $1 WHERE u.parent_id = $1 ORDER BY u.created_at, u.id LIMIT $2");
        query.bind(1, userId).bind(2, kFriendLimit);
        while (query.step()) friends.push_back({query.integer(0), query.text(1), query.integer(2), query.integer(3)});
    });
    return friends;
}

std::string ReferrerStore::parentName(SqlSession& session, std::int64_t userId) {
    auto query = session.query(
        "SELECT p.name FROM users AS u JOIN users AS p ON p.id = u.parent_id WHERE u.id = $1 AND u.parent_id <> 0");
    return query.bind(1, userId).step() ? query.text(0) : std::string();
}

}  // namespace api
