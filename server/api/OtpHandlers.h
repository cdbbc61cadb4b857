#pragma once
#include <memory>

#include "server/api/HandlerTable.h"
#include "server/api/OtpSender.h"
#include "server/api/OtpStore.h"

namespace api {

// OTP and VERIFY_OTP: one-time codes to a mobile number or e-mail address, in three forms. With "user_id"
// (the session's user) the code proves the account's own number or address; with "number" alone, or
// with "email" and "game" (the sign-up dialog), it proves a number or address on its own. The code goes
// out through the OtpSender once it is stored.
class OtpHandlers {
public:
    static void registerAll(HandlerTable& table, std::shared_ptr<OtpSender> sender);

    static ApiAnswer otp(const HandlerContext& context, OtpSender& sender);
    static ApiAnswer verifyOtp(const HandlerContext& context);

    // The refusal for an issue that did not store a code; empty for Issued.
    static std::string refusalOf(OtpStore::IssueOutcome outcome, const OtpDestination& destination);
    // Hands a stored code on; false (the player is told to ask again) when the sender could not.
    static bool deliver(OtpSender& sender, const OtpStore::Request& request, const OtpStore::Issued& issued,
                        const std::string& code);
    static constexpr const char* kNotSent = "The OTP could not be sent. Please try again.";
};

}  // namespace api
