/*
 * Draws one-time codes and turns secrets into keyed hashes for storage. A key comes from
 * deriveKey, hash or hashText makes the hex text with it, and a later attempt is hashed the same
 * way and compared through sameHash.
 */
#include "server/api/OtpCode.h"

#include <sodium.h>

#include <stdexcept>

namespace api {

std::string OtpCode::generate() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    const auto number = randombytes_uniform(1000000);
    std::string code(kDigits, '0');
    auto rest = number;
    // Fills from the last digit backwards, so 4271 becomes "004271".
    for (std::size_t i = kDigits; i-- > 0; rest /= 10) code[i] = static_cast<char>('0' + rest % 10);
    return code;
}

bool OtpCode::wellFormed(std::string_view text) {
    return text.size() == kDigits && text.find_first_not_of("0123456789") == std::string_view::npos;
}

OtpCode::Key OtpCode::deriveKey(const std::string& tokenSecret, std::uint64_t subkeyId, const char (&context)[9]) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    // The secret is a text of any length; its hash is the master key the subkeys are drawn from.
    unsigned char master[crypto_kdf_KEYBYTES];
    // Key derivation needs a master key of fixed size, which this hash gives for a secret of any
    // length.
    crypto_generichash(master, sizeof master, reinterpret_cast<const unsigned char*>(tokenSecret.data()),
                       tokenSecret.size(), nullptr, 0);
    Key key{};
    crypto_kdf_derive_from_key(key.data(), key.size(), subkeyId, context, master);
    sodium_memzero(master, sizeof master);
    return key;
}

// The number and the context text select this key; changing either, or the token secret, makes
// stored code hashes stop matching.
OtpCode::Key OtpCode::codeKey(const std::string& tokenSecret) { return deriveKey(tokenSecret, 1, "otpcodes"); }

// Code 123456 of record 7 is hashed as "7:123456".
std::string OtpCode::hash(const Key& key, std::int64_t recordId, std::string_view code) {
    return hashText(key, std::to_string(recordId) + ":" + std::string(code));
}

std::string OtpCode::hashText(const Key& key, std::string_view text) {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       key.data(), key.size());
    // Two hex characters for each of 32 bytes, plus the ending zero that the returned text leaves
    // out.
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex, sizeof digest * 2);
}

bool OtpCode::sameHash(std::string_view stored, std::string_view computed) {
    // sodium_memcmp reads the same number of bytes from both sides, so the lengths must agree
    // first.
    if (stored.size() != computed.size()) return false;
    return sodium_memcmp(stored.data(), computed.data(), stored.size()) == 0;
}

}  // namespace api
