/*
 * Judges a secret by its length and then by how many different bytes it uses, returning the reason
 * for refusing it or nothing when it passes.
 */
#include "server/auth/SecretPolicy.h"

#include <bitset>

namespace auth {

std::optional<std::string> SecretPolicy::weakness(std::string_view secret) {
    if (secret.size() < kMinimumLength)
        return "too short: it must be at least " + std::to_string(kMinimumLength) + " characters (it has " +
               std::to_string(secret.size()) + ")";
    std::bitset<256> seen;
    // The cast matters where char is signed: a byte above 127 would otherwise become a huge index
    // and make set() throw.
    for (const char c : secret) seen.set(static_cast<unsigned char>(c));
    if (seen.count() < kMinimumDistinctBytes)
        return "too easy to guess: it must use at least " + std::to_string(kMinimumDistinctBytes) +
               " different characters (it uses " + std::to_string(seen.count()) + "); a random one is " +
               "printed by: openssl rand -hex 32";
    return std::nullopt;
}

}  // namespace auth
