/*
 * Hashes passwords with argon2id through libsodium and checks them against stored hash strings,
 * under cost limits fixed at construction. The constructor also prepares a dummy hash, so
 * verifyDummy can do the work of a check without a stored one.
 */
#include "server/api/PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>

namespace api {

PasswordHasher::PasswordHasher(unsigned long long opsLimit, std::size_t memLimit)
    : opsLimit_(opsLimit), memLimit_(memLimit) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
    // Must come after sodium_init and after the limits are set, since hash() uses both. The dummy
    // thus carries the cost of a new hash, and checking it takes about as long.
    dummyHash_ = hash("not a password");
}

std::string PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return std::string(out);
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password) const {
    // libsodium wants a NUL-terminated hash string.
    const std::string stored(storedHash);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::needsRehash(std::string_view storedHash) const {
    const std::string stored(storedHash);
    return crypto_pwhash_str_needs_rehash(stored.c_str(), opsLimit_, memLimit_) != 0;
}

void PasswordHasher::verifyDummy(std::string_view password) const { (void)verify(dummyHash_, password); }

}  // namespace api
