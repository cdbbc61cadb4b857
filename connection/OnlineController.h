#pragma once
#include <memory>
#include <string>

#include "engine/SingleInstance.h"

class WebRequests;

// Tells the web API that the user is online when the app starts and offline when it quits. One
// instance for the whole run; a screen's later copy removes itself without reporting.
class OnlineController : public engine::SingleInstance<OnlineController> {
public:
    OnlineController();
    ~OnlineController() override;

    // Posts the presence report: "1" online, "0" offline. A report that fails is not repeated.
    void sendUpdateUser(const std::string& status);

    void Awake() override;
    void OnApplicationQuit() override;

private:
    std::unique_ptr<WebRequests> requests_;
};
