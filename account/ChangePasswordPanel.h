#pragma once
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The signed-in player's change of password: the current password, the new one and its confirmation,
// checked in that order on the device, then CHANGE_PASSWORD with "old_password", which the server
// checks before it changes anything. The form closes once the server has answered and never keeps the
// passwords typed into it.
class ChangePasswordPanel : public engine::Component {
public:
    static constexpr const char* kEmptyOld = "Enter Old Password.";
    static constexpr const char* kEmptyPassword = "Enter Password.";
    static constexpr const char* kEmptyConfirmation = "Enter Confirm Password.";
    static constexpr const char* kMismatch = "Confirm Password does not match.";

    engine::Node* OldPassword = nullptr;
    engine::Node* password = nullptr;
    engine::Node* ConfirmPassword = nullptr;
    engine::Node* SaveBtn = nullptr;

    void ChangePasswordAction();
    void Close();
    // The first failing check's text, or empty text when the form may be sent.
    std::string validationError() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void answered(const WebAnswer& answer);
    void clearForm();

    WebRequests requests_;
};
