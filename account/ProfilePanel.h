#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The signed-in player's account: name, e-mail, mobile and a masked password, each with its way to
// change or verify it. It shows the user record as it is when shown and after every refresh; a
// verification that succeeded refreshes the record and closes both verification panels.
class ProfilePanel : public engine::Component {
public:
    static constexpr const char* kMaskedPassword = "********* ";

    engine::Node* Name = nullptr;
    engine::Node* Email = nullptr;
    engine::Node* Mobile = nullptr;
    engine::Node* Password = nullptr;
    engine::Node* MobileVerifyBtnText = nullptr;
    engine::Node* EmailVerifyBtnText = nullptr;
    engine::Node* VerifyBtn = nullptr;
    engine::Node* VerifiedMobile = nullptr;
    engine::Node* EmailVerifiedBtn = nullptr;
    engine::Node* VerifiedEmail = nullptr;
    engine::Node* ChangeNamePanel = nullptr;
    engine::Node* ChangePasswordPanel = nullptr;
    engine::Node* MobileVerification = nullptr;
    engine::Node* EmailVerification = nullptr;
    // Reached from here: the wallet totals and the personal details.
    engine::Node* AccountPanel = nullptr;
    engine::Node* PersonalProfile = nullptr;

    void ShowChangeName();
    void ShowVerificationPanel();
    void ShowEmailVerificationPanel();
    void changePasswordAction();
    void ShowAccountPanel();
    void ShowPersonalProfile();
    void ClosePanel();
    void updateUI();

    void OnEnable() override;

private:
    void verificationDone();
    static void bringUp(engine::Node* panel);
};
