#pragma once
#include <functional>

#include "engine/PointerEvent.h"
#include "engine/Vec2.h"

namespace engine {

class Engine;
class Node;

// Turns one pointer's down/move/up into presses, clicks, drags, drops and hover changes, dispatched by
// hit test. The back key is a flag that lasts until the end of the frame, for components to poll.
class InputSystem {
public:
    explicit InputSystem(Engine& engine) : engine_(engine) {}

    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp(Vec2 position);

    // Topmost active touchable node containing the point, or nullptr.
    Node* hitTest(Vec2 position) const;

    void pressBack() { backPressed_ = true; }
    bool backPressed() const { return backPressed_; }
    void endFrame() { backPressed_ = false; }

    // Forgets nodes of a destroyed subtree that the gesture in progress refers to.
    void forget(const Node& node);

    float dragThreshold = 8;

private:
    void updateHover(Node* hit);
    void dispatchSafely(const char* what, const std::function<void()>& call) const;

    Engine& engine_;
    PointerEvent event_;
    bool pressed_ = false;
    Node* clickTarget_ = nullptr;
    Node* dragTarget_ = nullptr;
    Node* hovered_ = nullptr;
    bool backPressed_ = false;
};

}  // namespace engine
