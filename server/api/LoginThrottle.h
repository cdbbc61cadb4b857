#pragma once
#include <cstdint>
#include <string>

#include "server/api/ApiBackoffTable.h"

namespace api {

// Growing delays for wrong passwords, by account and by address, so passwords cannot be tried at speed,
// without letting anyone lock a player out for long:
// - an account gets 5 free wrong passwords, then waits 1, 2, 4 ... up to 60 seconds between tries;
// - an address gets 20 free wrong passwords (over every account), then the same waits up to 60 seconds;
// - an address with no wrong password of its own is not held by the account's wait, so the player on their
//   own phone still logs in while someone else hammers the account; its first wrong one counts as usual.
// Both forget after 15 quiet minutes; a right password clears the account's count (not the address's).
// Only the time matters: nothing is slept on, an attempt inside a wait is answered at once.
class LoginThrottle {
public:
    LoginThrottle();

    // Seconds the attempt must wait, before any password work; 0 when it may go ahead.
    std::int64_t waitSeconds(const std::string& account, const std::string& address, std::int64_t now) const;
    void failed(const std::string& account, const std::string& address, std::int64_t now);
    void succeeded(const std::string& account);

    static std::string waitMessage(std::int64_t seconds);

private:
    ApiBackoffTable accounts_;
    ApiBackoffTable addresses_;
};

}  // namespace api
