#pragma once
#include <string>

#include "account/RequestData.h"
#include "account/WebForm.h"
#include "engine/Http.h"
#include "engine/SingleInstance.h"

// Posts forms to the web API with the device fields appended and hands the URL-decoded answer text to
// a callback (the KYC registrations), and keeps the push token registered with the server. One
// instance for the whole run, so its requests always complete; a screen's own copy removes itself.
//
// A callback must not outlive what it refers to: it runs whenever the answer arrives, on whatever
// screen is shown then.
class APIManager : public engine::SingleInstance<APIManager> {
public:
    std::string device_id = "1";
    std::string device_os = "Android";

    void StartPostRequest(WebForm form, RequestData requestedData);
    void StartBackgroundRequest(WebForm form, RequestData requestedData = {});
    void updateFCM();

    // The form with the device fields appended, as it is sent.
    WebForm withDeviceFields(WebForm form) const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void send(WebForm form, RequestData requestedData);
    void tokenReceived(const std::string& token);
    static void messageReceived(const engine::PushMessage& message);
};
