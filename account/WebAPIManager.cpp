#include "account/WebAPIManager.h"

#include <exception>

#include "account/WebRequests.h"
#include "account/WebSettings.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

using engine::Debug;

namespace {

void deliver(const RequestData& requestedData, bool status, const std::string& text) {
    if (!requestedData) return;
    try {
        requestedData(status, text);
    } catch (const std::exception& error) {
        Debug::Log(std::string("verification callback failed: ") + error.what());
    } catch (...) {
        Debug::Log("verification callback failed: unknown failure");
    }
}

}  // namespace

void WebAPIManager::Awake() {
    if (!claimInstance()) return;
    if (URL.empty()) URL = WebSettings::current().VerificationURL;
}

void WebAPIManager::StartPostRequest(const std::string& tag, WebForm form, RequestData requestedData) {
    auto done = [requestedData](const engine::HttpResponse& response) {
        if (!response.completed) {
            deliver(requestedData, false, response.error);
        } else if (response.status >= 400) {
            deliver(requestedData, false, "HTTP error " + std::to_string(response.status));
        } else {
            deliver(requestedData, true, response.body);
        }
    };
    try {
        engine::Engine::current().http().post(WebRequests::request(URL + tag, std::move(form)), std::move(done));
    } catch (const std::exception& error) {
        deliver(requestedData, false, error.what());
    }
}
