/*
 * Animates a loading label through three texts. Awake settles which label on the screen stays and
 * fills in the texts; Show starts a named repeating step and Hide or OnDisable stops it.
 */
#include "account/AppLoading.h"

#include <vector>

#include "engine/Node.h"

namespace {

constexpr const char* kStep = "LoadingStep";

engine::Node& topOf(engine::Node& node) {
    engine::Node* top = &node;
    while (top->parent()) top = top->parent();
    return *top;
}

}  // namespace

void AppLoading::Awake() {
    std::vector<AppLoading*> onScreen;
    topOf(node()).getComponentsInChildren(onScreen, true);
    for (AppLoading* other : onScreen) {
        // Meeting itself first means that no earlier label was found, so this one stays.
        if (other == this) break;
        // An earlier label on this screen is the one.
        node().destroy();
        return;
    }
    text = {"Loading.", "Loading..", "Loading..."};
}

void AppLoading::OnDisable() {
    CancelInvoke(kStep);
    working = false;
}

void AppLoading::Show() {
    if (Panel) Panel->setActive(true);
    counter = 0;
    working = true;
    showCurrent();
    // A second Show restarts the animation instead of running two timers that would step it twice
    // as fast.
    CancelInvoke(kStep);
    InvokeRepeating(kStep, kStepSeconds, kStepSeconds, [this] { next(); });
}

void AppLoading::Hide() {
    working = false;
    CancelInvoke(kStep);
    if (Panel) Panel->setActive(false);
}

void AppLoading::next() {
    if (!working) return;
    // Wraps round: with three texts the counter runs 0, 1, 2, 0.
    counter = (counter + 1) % static_cast<int>(text.size());
    showCurrent();
}

void AppLoading::showCurrent() {
    if (Fec && Fec->text() && counter < static_cast<int>(text.size())) Fec->text()->text = text[counter];
}
