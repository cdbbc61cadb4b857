#pragma once

namespace engine {
class Node;
}

namespace Pellora {
class ForgetPassword;
}

// The password recovery of the login screen: the forgotten-password panel "ForgetPasswordPanel" (the
// account's e-mail and mobile) and the reset panel "ResetPasswordPanel" it opens (the texted code and
// the new password twice). Both hidden, under the given canvas.
class RecoveryLayout {
public:
    static Pellora::ForgetPassword& build(engine::Node& canvas);
};
