#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "server/api/HandlerTable.h"
#include "server/api/OtpSender.h"

namespace api {

// FORGET_PASSWORD and CHANGE_PASSWORD. A forgotten password: the account's e-mail address and mobile
// number together get a reset token and a code to the registered mobile; the token sets a new password
// once that code was verified. A signed-in player changes theirs by giving the current one.
class PasswordHandlers {
public:
    static void registerAll(HandlerTable& table, std::shared_ptr<OtpSender> sender);

    static ApiAnswer forgetPassword(const HandlerContext& context, OtpSender& sender);
    // With "user_id" (the session's user) and "old_password"; otherwise with a reset "access_token".
    static ApiAnswer changePassword(const HandlerContext& context);

    static constexpr const char* kWrongCredentials = "You have entered wrong credentials.";
    static constexpr const char* kChanged = "Your password has been changed.";
    // What every new password (sign-up and both changes) must be: 8 to 128 characters with a letter and
    // a digit, so a one-letter password or a bare number is refused.
    static constexpr const char* kWeakPassword =
        "Your password must be at least 8 characters long and contain a letter and a digit.";
    static constexpr std::size_t kPasswordCharacters = 128;
    // The new password field, or a Refusal saying what the rule is.
    static std::string newPassword(const HandlerContext& context);
};

}  // namespace api
