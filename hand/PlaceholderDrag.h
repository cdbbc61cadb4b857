#pragma once
#include "engine/Component.h"
#include "engine/PointerHandlers.h"

namespace engine {
class Node;
}

namespace Pellora {

// What the table's drags share: while an item is dragged, an empty placeholder of its size keeps its
// place in a container and follows the pointer there, and the item itself is lifted to the container's
// parent so that it is drawn above the container and drop targets underneath see the drop. Drop targets
// steer a drag through placeholderParent (where the placeholder moves) and parentToReturnTo (where the
// item settles).
class PlaceholderDrag : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    engine::Node* parentToReturnTo = nullptr;
    engine::Node* placeholderParent = nullptr;
    engine::Node* placeholder = nullptr;

protected:
    // Which children of the placeholder's container it is placed among.
    enum class Slots { All, Shown };

    // Puts a placeholder where the item stands in its container; false when the item has none.
    bool openPlaceholder();
    // Lifts the item above its container and centres it under the pointer; it takes no touches meanwhile.
    void liftItem(const engine::PointerEvent& event);
    void followPointer(const engine::PointerEvent& event);
    // The placeholder goes before the first slot whose centre lies right of the item's centre.
    void movePlaceholder(Slots slots);
    // The item goes into parentToReturnTo where the placeholder stands there, at the end when it stands
    // elsewhere, at the placeholder's height.
    void settleAtPlaceholder();
    void removePlaceholder();
};

}  // namespace Pellora
