/*
 * Sends verification forms through the engine's HTTP service and routes the result, or a failure
 * to send, to the caller's RequestData.
 */
#include "account/WebAPIManager.h"

#include <exception>

#include "account/RequestCompletion.h"
#include "account/WebRequests.h"
#include "account/WebSettings.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

using engine::Debug;

void WebAPIManager::Awake() {
    if (!claimInstance()) return;
    // A URL set beforehand wins over the settings.
    if (URL.empty()) URL = engine().service<WebSettings>().VerificationURL;
}

void WebAPIManager::StartPostRequest(const std::string& tag, WebForm form, RequestData requestedData) {
    auto done = RequestCompletion::to(requestedData, RequestCompletion::Body::AsReceived);
    try {
        engine().http().post(WebRequests::request(engine(), URL + tag, std::move(form)), std::move(done));
    } catch (const std::exception& error) {
        // The caller learns of a failed send through the same RequestData.
        deliverRequestData(requestedData, false, error.what());
    }
}
