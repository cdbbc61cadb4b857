/*
 * Puts two limits on checks: a backoff per address key, and a counter for the whole server that
 * restarts with each clock minute. A check is charged to both only when neither refuses it.
 */
#include "server/api/ApiProbeBudget.h"

namespace api {

ApiProbeBudget::ApiProbeBudget() : addresses_(ApiBackoffTable::Rules{20, 1, 120, 3600, 200000}) {}

std::int64_t ApiProbeBudget::take(const std::string& address, std::int64_t now) {
    const auto key = ApiBackoffTable::addressKey(address);
    if (const auto wait = addresses_.waitSeconds(key, now); wait > 0) return wait;
    {
        std::lock_guard lock(mutex_);
        if (now / 60 != minute_) {
            minute_ = now / 60;
            takenThisMinute_ = 0;
        }
        // At 45 seconds into the minute this returns 15, the time until the counter restarts.
        if (takenThisMinute_ >= kGlobalPerMinute) return 60 - now % 60;
        ++takenThisMinute_;
    }
    // Counted last, so a refused check does not lengthen the address's wait.
    addresses_.count(key, now);
    return 0;
}

std::int64_t ApiProbeBudget::wait(const std::string& address, std::int64_t now) const {
    return addresses_.waitSeconds(ApiBackoffTable::addressKey(address), now);
}

std::string ApiProbeBudget::waitMessage(std::int64_t seconds) {
    return "Too many checks of sign-up details. Please wait " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds") + " and try again.";
}

}  // namespace api
