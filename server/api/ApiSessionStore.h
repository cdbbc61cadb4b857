#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "server/api/Storage.h"

namespace api {

// Signed-in sessions (table api_sessions). Each log-in or sign-up opens one; its session token names it, and
// the web API takes a token only while its session is open. Log-out ends one session, a password change every
// other session of the account, a reset all of them; a session also ends at its hard limit from the log-in,
// however often its token is renewed. Only the web API asks: the room server checks the signature alone.
class ApiSessionStore {
public:
    struct Opened {
        std::string id;  // 32 hex digits, random
        std::int64_t endsAt = 0;
    };

    // The sessions an account may have open at once; a log-in beyond them ends the oldest.
    static constexpr std::int64_t kSessionsPerAccount = 100;

    explicit ApiSessionStore(Storage& storage);

    // Opens a session of the user that ends maxAgeSeconds from now; sessions that ended are dropped meanwhile.
    Opened open(std::int64_t userId, std::int64_t now, std::int64_t maxAgeSeconds);
    // When the session ends, while it is open and the user's; nothing otherwise.
    std::optional<std::int64_t> endOf(const std::string& sessionId, std::int64_t userId, std::int64_t now);
    // The same inside the caller's open transaction.
    static std::optional<std::int64_t> endOf(SqlSession& session, const std::string& sessionId, std::int64_t userId,
                                             std::int64_t now);
    // Ends one session (log-out). Ending one that is not open changes nothing.
    void end(const std::string& sessionId, std::int64_t userId);
    // Stores a new password hash and ends every session of the user but keptSessionId, in one transaction.
    void changePassword(std::int64_t userId, const std::string& passwordHash, const std::string& keptSessionId);
    // Ends every session of the user, inside the caller's write transaction.
    static void endAll(SqlSession& session, std::int64_t userId);

private:
    Storage& storage_;
};

}  // namespace api
