#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "server/api/Storage.h"

namespace api {

class SqlSession;

// Who referred whom: a player's referrer (users.parent_id, registered once, users.parent_register) and the
// friends who joined with the player's code, with the referral bonus each one earned the player.
class ReferrerStore {
public:
    struct Friend {
        std::int64_t userId = 0;
        std::string name;
        std::int64_t earningPaise = 0;
        std::int64_t joinedAt = 0;
    };
    // Nobody: "nobody referred me" was registered. AlreadyRegistered: a referrer (or nobody) was
    // registered before, so it cannot change. ReferredByCaller: the code's owner is the caller's own friend
    // (or a friend's friend), which would make a circle.
    enum class Outcome { Registered, Nobody, UnknownUser, AlreadyRegistered, OwnCode, UnknownCode, ReferredByCaller };

    // The code that says nobody referred the player.
    static constexpr const char* kNobodyCode = "123";
    static constexpr std::int64_t kFriendLimit = 500;

    explicit ReferrerStore(Storage& storage) : storage_(storage) {}

    // The code as the player typed it, compared without regard to letter case.
    Outcome registerParent(std::int64_t userId, const std::string& code);
    // The friends in the order they joined, at most kFriendLimit.
    std::vector<Friend> friends(std::int64_t userId);
    // The referrer's name; empty when there is none.
    static std::string parentName(SqlSession& session, std::int64_t userId);

private:
    static Outcome registerIn(SqlSession& session, std::int64_t userId, const std::string& code);
    static bool isAncestor(SqlSession& session, std::int64_t ancestor, std::int64_t of);

    Storage& storage_;
};

}  // namespace api
