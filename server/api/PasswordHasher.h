#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace api {

// argon2id password hashes in libsodium's self-describing string form, so a later cost change
// still verifies old hashes and LOGIN can upgrade them (needsRehash).
class PasswordHasher {
public:
    PasswordHasher(unsigned long long opsLimit, std::size_t memLimit);

    std::string hash(std::string_view password) const;
    bool verify(std::string_view storedHash, std::string_view password) const;
    bool needsRehash(std::string_view storedHash) const;
    // Spends the time of one verification, so an unknown login name takes as long as a wrong password.
    void verifyDummy(std::string_view password) const;

private:
    unsigned long long opsLimit_;
    std::size_t memLimit_;
    std::string dummyHash_;
};

}  // namespace api
