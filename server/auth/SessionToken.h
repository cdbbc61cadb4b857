#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A signed session token: "v1.<user id>.<expiry, unix seconds>[.<session id>].<hex HMAC-SHA256 of the parts
// before it>". The web API issues it at log-in and sign-up, naming the session it opened, so that log-out or
// a password change can end it; the room server and the web API accept a request only from the user it
// names, until it expires. verify() checks the signature and the expiry alone: whether the named session is
// still open is the web API's own question. The secret comes from the servers' settings, never the code.
class SessionToken {
public:
    struct Claims {
        std::string userId;
        std::int64_t expiresAt = 0;
        // The session the token belongs to; empty for a token that names none (page and document tokens).
        std::string sessionId{};
    };

    // userId must be a decimal number; throws std::invalid_argument otherwise or when the secret is empty.
    static std::string issue(std::string_view userId, std::int64_t expiresAt, std::string_view secret);
    // The same, naming a session: sessionId is 1 to 64 lower-case hex digits (std::invalid_argument otherwise).
    static std::string issue(std::string_view userId, std::int64_t expiresAt, std::string_view secret,
                             std::string_view sessionId);

    // The claims when the token is well formed, signed with this secret and not expired at `now`.
    static std::optional<Claims> verify(std::string_view token, std::string_view secret, std::int64_t now);

private:
    static std::string sign(std::string_view payload, std::string_view secret);
};
