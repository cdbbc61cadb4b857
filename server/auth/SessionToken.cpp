/*
 * Makes and checks session tokens, dotted text that ends in a hex HMAC-SHA256. issue() checks its
 * inputs, joins the parts and appends what sign() returns for them; verify() cuts such a text
 * apart, recomputes the MAC over everything before the last dot and hands out claims only once
 * shape, MAC and expiry have passed. Nothing is kept between calls, so both sides must be given
 * the same secret.
 */
#include "server/auth/SessionToken.h"

#include <sodium.h>

#include <charconv>
#include <stdexcept>

namespace {

// Nineteen digits is the length of the largest signed 64-bit number; a sign, a space or an empty
// text is refused.
bool isDecimal(std::string_view text) {
    if (text.empty() || text.size() > 19) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isSessionId(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void ensureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}

}  // namespace

std::string SessionToken::sign(std::string_view payload, std::string_view secret) {
    ensureSodium();
    // The init, update, final form takes a key of any length, where the one-shot call wants
    // exactly 32 bytes.
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&state, mac);
    char hex[crypto_auth_hmacsha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
    return std::string(hex);
}

std::string SessionToken::issue(std::string_view userId, std::int64_t expiresAt, std::string_view secret) {
    return issue(userId, expiresAt, secret, {});
}

std::string SessionToken::issue(std::string_view userId, std::int64_t expiresAt, std::string_view secret,
                                std::string_view sessionId) {
    if (!isDecimal(userId)) throw std::invalid_argument("user id must be decimal");
    if (secret.empty()) throw std::invalid_argument("token secret is not set");
    if (!sessionId.empty() && !isSessionId(sessionId)) throw std::invalid_argument("session id must be hex");
    std::string payload = "v1.";
    payload.append(userId).append(".").append(std::to_string(expiresAt));
    if (!sessionId.empty()) payload.append(".").append(sessionId);
    return payload + "." + sign(payload, secret);
}

std::optional<SessionToken::Claims> SessionToken::verify(std::string_view token, std::string_view secret,
                                                         std::int64_t now) {
    if (secret.empty() || token.size() > 256 || !token.starts_with("v1.")) return std::nullopt;
    // With "v1.42.1700000000." and a MAC after it, idDot is 5 and macDot 16, so the user id is
    // "42" and the expiry the ten characters from 6.
    const auto macDot = token.rfind('.');
    const auto idDot = token.find('.', 3);
    if (macDot == std::string_view::npos || idDot == std::string_view::npos || idDot >= macDot) return std::nullopt;
    const std::string_view payload = token.substr(0, macDot);
    const std::string_view userId = token.substr(3, idDot - 3);
    std::string_view expiry = token.substr(idDot + 1, macDot - idDot - 1);
    std::string_view sessionId;
    if (const auto sessionDot = expiry.find('.'); sessionDot != std::string_view::npos) {
        sessionId = expiry.substr(sessionDot + 1);
        expiry = expiry.substr(0, sessionDot);
        // A dot with nothing after it ends here too, since an empty session id is not hex.
        if (!isSessionId(sessionId)) return std::nullopt;
    }
    if (!isDecimal(userId) || !isDecimal(expiry)) return std::nullopt;

    const std::string expected = sign(payload, secret);
    const std::string_view given = token.substr(macDot + 1);
    // Sizes are compared first because sodium_memcmp reads that many bytes from both sides, in a
    // time that does not depend on where they differ.
    if (given.size() != expected.size() || sodium_memcmp(given.data(), expected.data(), expected.size()) != 0)
        return std::nullopt;

    Claims claims;
    claims.userId = std::string(userId);
    claims.sessionId = std::string(sessionId);
    // A 19-digit expiry too large for 64 bits leaves expiresAt at 0, which the next check treats
    // as expired.
    std::from_chars(expiry.data(), expiry.data() + expiry.size(), claims.expiresAt);
    if (claims.expiresAt <= now) return std::nullopt;
    return claims;
}
