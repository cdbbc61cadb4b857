/*
 * Drives a component through its life from two inputs, its enabled flag and its node's activity.
 * Changes to either lead to refreshLiveness, which compares the wanted state with live_ and runs
 * only the calls needed. Delayed calls go to the engine's scheduler with the component as owner,
 * so destroying it cancels them.
 */
#include "engine/Component.h"

#include "engine/CallGuard.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace engine {

Component::~Component() {
    // A component freed without being destroyed (its node lived outside the engine's trees).
    if (!destroyed_ && node_) node_->engine().unregisterComponent(*this);
}

Engine& Component::engine() const { return node().engine(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refreshLiveness();
}

template <class Call>
void Component::lifecycle(const char* stage, Call&& call) {
    CallGuard::run({.kind = stage, .node = node_}, call);
}

void Component::refreshLiveness() {
    if (destroyed_ || !node_) return;
    const bool nodeActive = node_->activeInHierarchy();
    // Awake depends on the node alone, so a disabled component still gets it. The flag is set
    // first, so a throw or a nested refresh cannot run it twice.
    if (nodeActive && !awoken_) {
        awoken_ = true;
        lifecycle("Awake", [this] { Awake(); });
        // Awake may have destroyed the node (a second copy of a single-instance component).
        if (destroyed_ || !node_->activeInHierarchy()) return;
    }
    const bool shouldBeLive = enabled_ && nodeActive;
    if (shouldBeLive == live_) return;
    live_ = shouldBeLive;
    if (live_) {
        lifecycle("OnEnable", [this] { OnEnable(); });
    } else {
        lifecycle("OnDisable", [this] { OnDisable(); });
        // Cleared after OnDisable even if that threw, so no handler outlives the enabled period.
        enabledSubscriptions_.clear();
    }
}

void Component::runStartIfNeeded() {
    if (started_ || !live_) return;
    // Set before the call: a Start that throws is not tried again next frame.
    started_ = true;
    Start();
}

void Component::markDestroyed() {
    if (destroyed_) return;
    if (live_) {
        live_ = false;
        lifecycle("OnDisable", [this] { OnDisable(); });
        enabledSubscriptions_.clear();
    }
    destroyed_ = true;
    if (awoken_) lifecycle("OnDestroy", [this] { OnDestroy(); });
    // Also drops anything OnDestroy itself subscribed to.
    enabledSubscriptions_.clear();
    if (node_) node_->engine().forgetComponent(*this);
}

void Component::Invoke(const std::string& name, double delaySeconds, std::function<void()> call) {
    engine().scheduler().invoke(this, name, delaySeconds, std::move(call));
}

void Component::InvokeRepeating(const std::string& name, double delaySeconds, double rateSeconds,
                                std::function<void()> call) {
    engine().scheduler().invokeRepeating(this, name, delaySeconds, rateSeconds, std::move(call));
}

void Component::CancelInvoke() { engine().scheduler().cancelAll(this); }

void Component::CancelInvoke(const std::string& name) { engine().scheduler().cancel(this, name); }

bool Component::IsInvoking(const std::string& name) const { return engine().scheduler().isInvoking(this, name); }

}  // namespace engine
