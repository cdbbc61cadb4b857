#pragma once
#include "server/api/PageContext.h"
#include "server/api/PageTable.h"

namespace api {

struct ApiReply;

// The sandbox identity-verification service the app asks before it registers a detail:
// POST /verify/pan_verification.php, /verify/aadhar_verification.php and /verify/bank_verification.php.
// A sandbox judges the format alone, the same way the registering operations do (KycFormats), and says
// nothing about any account: its answers hold only what was posted, or a fixed sandbox name. A deployment
// with a real verification provider points the app's verification base there instead.
class VerificationPages {
public:
    // The name the sandbox says is on every valid PAN.
    static constexpr const char* kSandboxName = "SANDBOX USER";

    static void registerAll(PageTable& pages);

    static ApiReply pan(const PageContext& context);
    static ApiReply aadhaar(const PageContext& context);
    static ApiReply bank(const PageContext& context);
};

}  // namespace api
