#pragma once
#include "engine/Event.h"

namespace engine {

// A button facet: a tap on the node raises onClick while the button is interactable.
struct Button {
    bool interactable = true;
    Event<> onClick;

    void click() {
        if (interactable) onClick.raise();
    }
};

}  // namespace engine
