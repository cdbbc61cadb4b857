#pragma once
#include <string>

namespace engine {
class Node;
}

class AccountPanel;
class ChangeName;
class ChangePasswordPanel;
class MobileVerification;
class VerificationPanel;

// The forms the profile opens, each a hidden modal under the given parent: the change of name and of
// password, the verification of the mobile number or e-mail address, the plain number check and the
// wallet totals.
class ProfileFormsLayout {
public:
    static ChangeName& buildChangeName(engine::Node& parent);
    static ChangePasswordPanel& buildChangePassword(engine::Node& parent);
    // `type` is "Mobile" or "Email"; the modal is named `name`.
    static VerificationPanel& buildVerification(engine::Node& parent, const std::string& name, const std::string& type);
    static MobileVerification& buildMobileVerification(engine::Node& parent);
    static AccountPanel& buildAccountPanel(engine::Node& parent);
};
