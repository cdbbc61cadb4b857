#pragma once
#include <cstdint>
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Node;
}

// Verifies the signed-in player's mobile number or e-mail address (Type "Mobile" or "Email"): sends OTP
// for the number in the field, then VERIFY_OTP with the code typed and the latest code's record id.
//
// Sending is locked from the tap until kResendWaitSeconds after the server has answered with a code:
// one deadline for both Register and Resend, kept across hiding the panel, so neither a second tap nor
// closing and reopening sends codes faster. A refused or lost request unlocks Register at once. Verify
// accepts taps once a code was sent, and not while a check is in flight or after it succeeded.
class VerificationPanel : public engine::Component {
public:
    static constexpr double kResendWaitSeconds = 30;
    static constexpr const char* kUnreadable = "Some Error hase been occurred. Please try again";

    static inline engine::Event<> onVarificationDone;

    engine::Node* MobileNumber = nullptr;
    engine::Node* Otp = nullptr;
    engine::Node* Resend = nullptr;
    engine::Node* Verify = nullptr;
    engine::Node* Register = nullptr;
    // The wait before another code, and the line that says where the code went.
    engine::Node* Counter = nullptr;
    engine::Node* Message = nullptr;
    std::string Type = "Mobile";
    std::int32_t recordID = 0;

    void RegisterAction();
    void resendAction();
    void VerifyAction();
    void ClosePanel();

    // "You can resend OTP in 12 sec".
    static std::string waitText(int seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    void showNumber();
    void sendCode();
    void codeAnswered(const WebAnswer& answer);
    void sendEnded();
    void startWait();
    void tick();
    void unlockSending();
    void checkAnswered(const WebAnswer& answer);
    void checkEnded();
    double now() const;

    WebRequests requests_;
    // Virtual time at which sending opens again; 0 when it is open.
    double unlockAt_ = 0;
    bool sending_ = false;
    bool checking_ = false;
    bool codeSent_ = false;
};
