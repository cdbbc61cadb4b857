#pragma once
#include <string>

namespace engine {
class Node;
}

class OTPDialogController;

// The OTP dialog "OTPDialog", hidden under the given canvas: where the code went, the code box, the
// countdown and resend, and Verify. `type` is "Mobile" or "Email".
class OTPDialogLayout {
public:
    static OTPDialogController& build(engine::Node& canvas, const std::string& type);
};
