#pragma once
#include <cstdint>
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Node;
}

// The OTP dialog of account creation: each time it is shown it sends a code to the number or address
// in Mobile, counts the wait down and then offers a resend; a verified code raises onVerifyOTP, on
// which the sign-up screen creates the account.
//
// The wait runs from the server's answer, not from the tap: Counter shows "You can resend OTP in N sec"
// for N = 30 down to 0 and the resend button appears with 0. There is one countdown; a new send
// cancels the old one. "OTP send successfully to your Email Id" appears only once the server said a
// resent code went out. Verify accepts taps once a code was sent, not while a check is in flight and
// not after success.
class OTPDialogController : public engine::Component {
public:
    static constexpr int kResendWaitSeconds = 30;
    static constexpr int kMinimumCodeLength = 6;
    static constexpr const char* kResent = "OTP send successfully to your Email Id";
    static constexpr const char* kInvalid = "invalid otp";

    static inline engine::Event<> onVerifyOTP;

    engine::Node* Mobile = nullptr;
    std::string Type = "Mobile";
    engine::Node* otpbox = nullptr;
    engine::Node* Verify = nullptr;
    engine::Node* Resendbtn = nullptr;
    engine::Node* Counter = nullptr;
    engine::Node* Message = nullptr;
    engine::Node* otpvalidationtext = nullptr;
    std::string otp;
    std::int32_t recordID = 0;
    engine::Node* OTPDialog = nullptr;

    void SendOtp();
    void RsendOTP();
    // Reads the box: valid when the code has at least six characters.
    bool GetOTP();
    void VerifyOTPAction();
    void CloseOTPDialog();

    static std::string counterText(int seconds);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void codeAnswered(const WebAnswer& answer);
    void sendFailed();
    void countDown();
    void checkAnswered(const WebAnswer& answer);
    void checkEnded();

    WebRequests requests_;
    int secondsLeft_ = 0;
    bool resending_ = false;
    bool codeSent_ = false;
    bool checking_ = false;
};
