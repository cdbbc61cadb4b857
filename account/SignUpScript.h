#pragma once
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The sign-up screen: checks the form on the device in a fixed order, asks the server with
// FORM_VALIDATION whether the details are acceptable, then creates the account with SIGNUP and opens
// the rummy lobby.
class SignUpScript : public engine::Component {
public:
    static constexpr float kSpinDegreesPerFrame = 2;
    static constexpr const char* kNetworkToast = "response ";

    engine::Node* playerName = nullptr;
    engine::Node* mobile = nullptr;
    engine::Node* email = nullptr;
    engine::Node* password = nullptr;
    engine::Node* confPasswsord = nullptr;
    engine::Node* refralCode = nullptr;
    engine::Node* loading = nullptr;
    engine::Node* statePanel = nullptr;
    engine::Node* MobileHolder = nullptr;
    engine::Node* TermsTick = nullptr;
    bool TermConditionSelected = false;
    bool locationIsValid = false;

    void CreateAccountAction();
    // Creates the account from the form as it stands (also the step after a verified OTP).
    void sendSignUp();
    void Terms();
    void LoginAction();
    void backAction();
    void ShowTermCondition();
    void ShowPrivacyPolicy();

    // The first failing check's text, or empty text when the form may be sent.
    std::string validationError() const;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void showLoading(bool shown);
    void networkFailed(const std::string& error);
    void validated(const WebAnswer& answer);
    void signedUp(const WebAnswer& answer);

    WebRequests requests_;
};
