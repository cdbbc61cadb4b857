/*
 * Announces that the location is acceptable, and can also check it against the server. Start
 * raises onLocationFetch at once. verifyLocation instead runs a small state machine, driven by a
 * one-second timer: wait for location services, wait for a position, then post it; an OK answer
 * raises the same event and another answer opens the popup.
 */
#include "account/LocationScript.h"

#include <cstdio>

#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"

using engine::Debug;

namespace {

constexpr const char* kCheck = "LocationCheck";

std::string degrees(double value) {
    char buffer[32];
    // Six decimals resolve about 0.1 m; 52.5 becomes "52.500000".
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

}  // namespace

void LocationScript::Start() {
    if (PopUpContainer) PopUpContainer->setActive(false);
    engine().platform().setTargetFrameRate(30);
    validLocation();
}

void LocationScript::OnDisable() {
    // The answer callback captures this, so a pending request must not outlast the component's
    // active time.
    requests_.cancelAll();
    step_ = Step::Idle;
}

// The event is static, so listeners need no pointer to this component.
void LocationScript::validLocation() { onLocationFetch.raise(); }

bool LocationScript::verifying() const { return step_ != Step::Idle; }

void LocationScript::verifyLocation() {
    // A call during a running check is ignored, so there is one timer and one count.
    if (step_ != Step::Idle) return;
    step_ = Step::WaitingForEnable;
    waitedSeconds_ = 0;
    // The first check runs at once; the timer brings the next one a second later.
    checkStep();
    if (step_ != Step::Idle) InvokeRepeating(kCheck, 1, 1, [this] { checkStep(); });
}

void LocationScript::checkStep() {
    auto& platform = engine().platform();
    if (step_ == Step::WaitingForEnable) {
        // This wait has no time limit: the seconds are counted once the service has been started.
        if (!platform.isLocationEnabled()) return;
        platform.startLocation();
        step_ = Step::WaitingForPosition;
        waitedSeconds_ = 0;
        return;
    }
    if (step_ != Step::WaitingForPosition) return;
    // Running is tested before the count, so a position on the last check still wins. The count
    // passes the limit of 20 on the 21st check without a position, about 21 seconds after the
    // start.
    const auto status = platform.locationStatus();
    if (status == engine::LocationStatus::Running) {
        sendPosition();
    } else if (status == engine::LocationStatus::Failed || ++waitedSeconds_ > kStartSeconds) {
        Debug::Log("Unable to determine device location");
        step_ = Step::Idle;
        CancelInvoke(kCheck);
    }
}

void LocationScript::sendPosition() {
    // Idle again before the post, so verifying() covers the wait for a position but not the wait
    // for the server's answer.
    step_ = Step::Idle;
    CancelInvoke(kCheck);
    const auto position = engine().platform().lastLocation();
    const std::string latitude = degrees(position.latitude);
    const std::string longitude = degrees(position.longitude);
    Nodes::setText(lat, latitude);
    Nodes::setText(lng, longitude);
    // LOCATION_ALERT takes the longitude first, the reverse of the order used above.
    requests_.post(engine(), WebOperations::LOCATION_ALERT(longitude, latitude),
                   {.networkError = {},
                    .completed = {},
                    .answer =
                        [this](const WebAnswer& answer) {
                            if (answer.isOk()) {
                                validLocation();
                            } else if (PopUpContainer) {
                                PopUpContainer->setActive(true);
                            }
                        },
                    .unreadable = {}});
}
