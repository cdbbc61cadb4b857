#pragma once
#include <string>

#include "account/WebRequests.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Node;
}

// The location gate that the login and sign-up screens carry. When it starts it declares the location
// acceptable at once (raises onLocationFetch). It also holds the check against the server's list of
// allowed places (verifyLocation), which no screen starts for now.
class LocationScript : public engine::Component {
public:
    static inline engine::Event<> onLocationFetch;

    engine::Node* PopUpContainer = nullptr;
    engine::Node* lat = nullptr;
    engine::Node* lng = nullptr;

    void validLocation();
    // Waits (checking every second) until location services are enabled, starts them, waits up to
    // kStartSeconds for a position, then asks the server with LOCATION_ALERT: "OK" passes the gate,
    // anything else shows PopUpContainer.
    void verifyLocation();
    bool verifying() const;

    static constexpr int kStartSeconds = 20;

    void Start() override;
    void OnDisable() override;

private:
    enum class Step { Idle, WaitingForEnable, WaitingForPosition };
    void checkStep();
    void sendPosition();

    Step step_ = Step::Idle;
    int waitedSeconds_ = 0;
    WebRequests requests_;
};
