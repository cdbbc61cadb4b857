#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace auth {

// Whether a secret the servers sign or prove themselves with (the token secret, the service key) is strong
// enough to start with. A short secret or one of few different bytes ("aaaa…", "0101…") can be guessed or
// brute-forced, and with it anyone could forge a session for any player.
class SecretPolicy {
public:
    static constexpr std::size_t kMinimumLength = 32;
    static constexpr std::size_t kMinimumDistinctBytes = 10;

    // Nothing when the secret is acceptable; otherwise why it is not, worded to follow the setting's name
    // ("token_secret is ..."). The reason never repeats the secret.
    static std::optional<std::string> weakness(std::string_view secret);
};

}  // namespace auth
