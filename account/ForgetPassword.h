#pragma once
#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The forgotten-password panel of the login screen: the registered e-mail and mobile number go in
// FORGET_PASSWORD; the server texts a code to that mobile and answers with a reset token and the code's
// record. The token is kept as the session's AccessToken, the record goes to the reset panel, which
// opens in this panel's place. A refusal shows our own text, never the server's, so the panel does not
// tell which of the two details matched an account.
class ForgetPassword : public engine::Component {
public:
    static constexpr const char* kEmptyDetails = "Please enter your details";
    static constexpr const char* kWrongDetails = "You have entered wrong credentials. Please try again!";

    engine::Node* email = nullptr;
    engine::Node* mobile = nullptr;
    engine::Node* SendBtn = nullptr;
    engine::Node* ResetPanel = nullptr;

    void Send();
    void CloseAction();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void answered(const WebAnswer& answer);
    void ended();

    WebRequests requests_;
};

}  // namespace Pellora
