#pragma once
#include <cstdint>
#include <mutex>
#include <string>

#include "server/api/ApiBackoffTable.h"

namespace api {

// What the sign-up form's check (FORM_VALIDATION, and SIGNUP refused for a taken e-mail or number) may be
// asked, since each answer says whether an e-mail address or a mobile number is registered: an address
// gets 20 checks free, then waits 1, 2, 4 ... up to 120 seconds between checks (forgotten after an hour
// without one), and the whole server answers at most 1,200 checks a minute. A player filling in the form
// needs a handful. Nothing is slept on: a check inside a wait is refused at once, saying how long is left.
class ApiProbeBudget {
public:
    static constexpr std::int64_t kGlobalPerMinute = 1200;

    ApiProbeBudget();

    // Takes one check for the address: 0 when it may be answered, else the seconds to wait (nothing taken).
    std::int64_t take(const std::string& address, std::int64_t now);
    // The seconds the address must wait before its next check, taking nothing.
    std::int64_t wait(const std::string& address, std::int64_t now) const;

    static std::string waitMessage(std::int64_t seconds);

private:
    ApiBackoffTable addresses_;
    std::mutex mutex_;
    std::int64_t minute_ = 0;
    std::int64_t takenThisMinute_ = 0;
};

}  // namespace api
