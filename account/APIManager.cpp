/*
 * Sends web API forms and keeps the server informed of the push token. Both request methods append
 * the device fields and meet in send, which reports a post that throws through the same
 * RequestData as an ordinary answer. The token goes out at Start, if one is stored, and again when
 * the platform delivers a new one; both ways lead through updateFCM.
 */
#include "account/APIManager.h"

#include <exception>

#include "account/PrefKeys.h"
#include "account/RequestCompletion.h"
#include "account/WebOperations.h"
#include "account/WebRequests.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

using engine::Debug;

void APIManager::Awake() { claimInstance(); }

void APIManager::OnEnable() {
    // A copy that gave way in Awake must not subscribe, or one token would be sent to the server
    // twice.
    if (destroyed()) return;
    auto& platform = engine().platform();
    listen(platform.onTokenReceived, [this](const std::string& token) { tokenReceived(token); });
    listen(platform.onMessageReceived, [](const engine::PushMessage& message) { messageReceived(message); });
}

void APIManager::Start() { updateFCM(); }

WebForm APIManager::withDeviceFields(WebForm form) const {
    const auto& platform = engine().platform();
    form.emplace_back("gameVersion", platform.appVersion());
    form.emplace_back("device", platform.deviceUniqueIdentifier());
    form.emplace_back("device_id", device_id);
    form.emplace_back("device_os", device_os);
    return form;
}

void APIManager::StartPostRequest(WebForm form, RequestData requestedData) {
    send(withDeviceFields(std::move(form)), std::move(requestedData));
}

void APIManager::StartBackgroundRequest(WebForm form, RequestData requestedData) {
    send(withDeviceFields(std::move(form)), std::move(requestedData));
}

void APIManager::send(WebForm form, RequestData requestedData) {
    // requestedData is not moved here, because the catch below still needs it to report the
    // failure.
    auto done = RequestCompletion::to(requestedData, RequestCompletion::Body::UrlDecoded);
    try {
        engine().http().post(WebRequests::apiRequest(engine(), std::move(form)), std::move(done));
    } catch (const std::exception& error) {
        deliverRequestData(requestedData, false, error.what());
    }
}

void APIManager::updateFCM() {
    auto& prefs = engine().prefs();
    if (!prefs.HasKey(PrefKeys::FCM_TOKEN)) return;
    // The server knows the user from the session; USER_TOKEN is sent as it is stored.
    StartBackgroundRequest(
        WebOperations::UPDATE_FCM(prefs.GetString(PrefKeys::FCM_TOKEN), prefs.GetString(PrefKeys::USER_TOKEN)));
}

void APIManager::tokenReceived(const std::string& token) {
    // Stored first, because updateFCM reads the token back from the preferences and would
    // otherwise send the previous one or nothing.
    engine().prefs().SetString(PrefKeys::FCM_TOKEN, token);
    updateFCM();
}

void APIManager::messageReceived(const engine::PushMessage& message) {
    Debug::Log("Title :" + message.title);
    Debug::Log("Body :" + message.body);
    for (const auto& [key, value] : message.data) Debug::Log(key + " :" + value);
}
