/*
 * Counts each wrong password in two backoff tables, by account and by address, and combines their
 * waits into one answer.
 */
#include "server/api/LoginThrottle.h"

namespace api {

LoginThrottle::LoginThrottle()
    : accounts_(ApiBackoffTable::Rules{5, 1, 60, 15 * 60, 200000}),
      addresses_(ApiBackoffTable::Rules{20, 1, 60, 15 * 60, 200000}) {}

// The address's wait is returned first, even if the account's is longer. Lookups must use the same
// addressKey form that failed counts under, or an address would look as if it had no wrong
// passwords.
std::int64_t LoginThrottle::waitSeconds(const std::string& account, const std::string& address,
                                        std::int64_t now) const {
    const auto addressKey = ApiBackoffTable::addressKey(address);
    if (const auto wait = addresses_.waitSeconds(addressKey, now); wait > 0) return wait;
    if (!addresses_.counted(addressKey, now)) return 0;
    return accounts_.waitSeconds(account, now);
}

void LoginThrottle::failed(const std::string& account, const std::string& address, std::int64_t now) {
    accounts_.count(account, now);
    addresses_.count(ApiBackoffTable::addressKey(address), now);
}

void LoginThrottle::succeeded(const std::string& account) { accounts_.forget(account); }

std::string LoginThrottle::waitMessage(std::int64_t seconds) {
    return "Too many wrong passwords. Please wait " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds") + " and try again.";
}

}  // namespace api
