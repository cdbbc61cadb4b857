#pragma once
#include <cstdint>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The password reset panel that the forgotten-password panel opens: the player types the code texted to
// the registered mobile and the new password twice. Send first checks the code (VERIFY_OTP with the
// reset's record) and only then sends CHANGE_PASSWORD with the reset token. The token is single-use:
// the app forgets it once the server has answered the change, whether it took it or not; a code already
// checked is not checked again when the change is retried after a lost answer. Closing the panel gives
// the reset up and forgets the token too.
class ResetPassword : public engine::Component {
public:
    static constexpr const char* kEmptyDetails = "Please enter your details";
    static constexpr const char* kMismatch = "Password mismatch. Please confirm your password.";

    engine::Node* Otp = nullptr;
    engine::Node* newpassword = nullptr;
    engine::Node* Confpassword = nullptr;
    engine::Node* SendBtn = nullptr;
    // Where the player goes back to after a refused change: a new code needs a new request.
    engine::Node* ForgetPanel = nullptr;
    std::int32_t recordID = 0;

    // A new reset: the code's record from FORGET_PASSWORD; the form starts empty.
    void begin(std::int32_t otpRecord);
    void SendAction();
    void CloseAction();

    void Update() override;
    void OnDisable() override;

private:
    void verified(const WebAnswer& answer);
    void sendChange();
    void changed(const WebAnswer& answer);
    void ended();
    void backToDetails();
    static void forgetToken();

    WebRequests requests_;
    bool codeChecked_ = false;
};
