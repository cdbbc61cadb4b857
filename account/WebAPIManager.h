#pragma once
#include <string>

#include "account/RequestData.h"
#include "account/WebForm.h"
#include "engine/SingleInstance.h"

// Posts forms to the identity-verification service, a separate web service under URL: no device
// fields, no session credential, and the answer text handed on exactly as received. One instance for
// the whole run; a screen's own copy removes itself.
class WebAPIManager : public engine::SingleInstance<WebAPIManager> {
public:
    // Base of the service, ending with "/"; taken from the web settings when the instance wakes.
    std::string URL;

    // Posts to URL followed directly by tag, a page name such as "pan_verification.php".
    void StartPostRequest(const std::string& tag, WebForm form, RequestData requestedData);

    void Awake() override;
};
