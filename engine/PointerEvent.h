#pragma once
#include "engine/Vec2.h"

namespace engine {

class Node;

// What a pointer handler learns about the gesture in progress.
struct PointerEvent {
    Vec2 position;                 // where the pointer is now, in screen coordinates
    Vec2 pressPosition;            // where it went down
    Vec2 delta;                    // movement since the last event
    Node* pointerPress = nullptr;  // node that received the press
    Node* pointerDrag = nullptr;   // node being dragged, during a drag and at the drop
    Node* hovered = nullptr;       // topmost touchable node under the pointer
    bool dragging = false;
};

}  // namespace engine
