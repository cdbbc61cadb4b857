#pragma once
#include <cstdint>
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// A plain check of a number by OTP, without an account and without a countdown: Register sends OTP
// with "type" and "number", Verify sends VERIFY_OTP with the latest record id ("0" before any code).
// Register stays locked while a request for a code is in flight and for kResendWaitSeconds after a code
// went out, so repeated taps do not send a code each.
class MobileVerification : public engine::Component {
public:
    static constexpr double kResendWaitSeconds = 30;

    engine::Node* MobileNumber = nullptr;
    engine::Node* Otp = nullptr;
    engine::Node* Register = nullptr;
    std::string Type = "Mobile";
    std::int32_t recordID = 0;

    void RegisterAction();
    void VerifyAction();
    // There is no resend here: Register sends again once it unlocks.
    void resendAction() {}

    void OnEnable() override;
    void OnDisable() override;

private:
    void codeAnswered(const WebAnswer& answer);
    void unlock();

    WebRequests requests_;
    WebRequests checks_;
    double unlockAt_ = 0;
};
