#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace api {

// The six-digit one-time codes and the other one-time secrets of this server (password reset tokens).
// None is ever stored: the database keeps a BLAKE2b hash keyed with a key derived from the token secret,
// so a copy of the database alone cannot try the million codes against the stored hashes.
class OtpCode {
public:
    using Key = std::array<unsigned char, 32>;
    static constexpr std::size_t kDigits = 6;

    // Six decimal digits, uniformly drawn (leading zeros kept).
    static std::string generate();
    // Whether the text has the form of a code: exactly six decimal digits.
    static bool wellFormed(std::string_view text);

    // The key of one use of the secrets (context: eight characters naming the use), derived from the
    // server's token secret, so no second secret has to be configured.
    static Key deriveKey(const std::string& tokenSecret, std::uint64_t subkeyId, const char (&context)[9]);
    // The key the codes are hashed with.
    static Key codeKey(const std::string& tokenSecret);

    // Hex of the keyed hash of the code for this record: the same code of another record hashes apart.
    static std::string hash(const Key& key, std::int64_t recordId, std::string_view code);
    // Hex of the keyed hash of any secret text.
    static std::string hashText(const Key& key, std::string_view text);
    // Compares two hashes in time that does not depend on where they differ.
    static bool sameHash(std::string_view stored, std::string_view computed);
};

}  // namespace api
