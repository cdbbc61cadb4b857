#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A signed session token: "v1.<user id>.<expiry, unix seconds>.<hex HMAC-SHA256 of the first three parts>".
// The web API issues it at log-in and sign-up; the room server and the web API accept a request only from
// the user it names, until it expires. The secret comes from the servers' settings, never from the code.
class SessionToken {
public:
    struct Claims {
        std::string userId;
        std::int64_t expiresAt = 0;
    };

    // userId must be a decimal number; throws std::invalid_argument otherwise or when the secret is empty.
    static std::string issue(std::string_view userId, std::int64_t expiresAt, std::string_view secret);

    // The claims when the token is well formed, signed with this secret and not expired at `now`.
    static std::optional<Claims> verify(std::string_view token, std::string_view secret, std::int64_t now);

private:
    static std::string sign(std::string_view payload, std::string_view secret);
};
