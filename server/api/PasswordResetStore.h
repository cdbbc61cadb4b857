#pragma once
#include <cstdint>
#include <string>

#include "server/api/OtpCode.h"
#include "server/api/OtpStore.h"
#include "server/api/Storage.h"

namespace api {

// Password resets (table password_resets): a reset token handed to whoever named an account's e-mail
// address and mobile number together, which changes the password only after the code sent to that
// mobile was verified, once, within its lifetime. Only the token's keyed hash is stored.
class PasswordResetStore {
public:
    static constexpr std::int64_t kLifetimeSeconds = 15 * 60;

    struct Started {
        OtpStore::Issued otp;  // outcome Issued when the reset was stored
        std::string token;     // the reset token, given to the player once
    };
    // Ready: the password may be changed. CodeNotVerified: the code of the reset was not verified yet.
    enum class Outcome { Ready, Changed, Unknown, CodeNotVerified, Used, Expired, Inactive };

    PasswordResetStore(Storage& storage, const std::string& tokenSecret);

    // Issues the reset's code (under the send limits of OtpStore) and stores the reset, in one transaction.
    Started start(std::int64_t userId, const std::string& mobile, const std::string& code, std::int64_t now,
                  int sendLimit);
    // Whether the token would change a password now, read only (so a bad token costs no password hash).
    Outcome check(const std::string& token, std::int64_t now);
    // Checks again and, when the reset is ready, stores the new password hash, uses up every open reset
    // of the account and ends all its sessions, in one transaction. Answers Changed on success.
    Outcome complete(const std::string& token, const std::string& passwordHash, std::int64_t now);

    static std::string newToken();

private:
    struct Found {
        Outcome outcome = Outcome::Unknown;
        std::int64_t userId = 0;
    };
    Found find(SqlSession& session, const std::string& tokenHash, std::int64_t now) const;

    Storage& storage_;
    OtpStore otps_;
    OtpCode::Key key_;
};

}  // namespace api
