#pragma once
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The login screen: checks the two fields, sends LOGIN and, on success, signs the player in and opens
// the rummy lobby. Input errors go to the screen's error panel; the server's refusal to the popup.
class LoginScript : public engine::Component {
public:
    static constexpr const char* kEmptyLogin = "Please enter your registered Email Address or Mobile Number.";
    static constexpr const char* kEmptyPassword = "Please enter your password.";

    engine::Node* nickname = nullptr;
    engine::Node* password = nullptr;
    engine::Node* PopUpContainer = nullptr;
    engine::Node* PopUpMessage = nullptr;
    engine::Node* loading = nullptr;
    engine::Node* ForgetPasswordPanel = nullptr;
    bool locationIsValid = false;

    void Login();
    void SignUp();
    void ForgetPassword();
    void ClosePasswordPanel();
    void CloseErrorPanel();
    void backAction();
    void ShowTermCondition();
    void ShowPrivacyPolicy();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void showError(const std::string& text);
    void answered(const WebAnswer& answer);

    WebRequests requests_;
};

}  // namespace Pellora
