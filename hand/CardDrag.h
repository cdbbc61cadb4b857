#pragma once
#include "engine/Component.h"
#include "engine/PointerHandlers.h"
#include "engine/Vec2.h"

namespace engine {
class Node;
}

namespace Pellora {

// Dragging an item between containers that carry a DropHandler: a placeholder keeps the item's place
// and follows it inside whichever container the pointer is over; at the end the item settles where
// the placeholder stands.
class CardDrag : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    // The item being dragged, while a drag is in progress.
    static inline engine::Node* itemBeginDrag = nullptr;
    engine::Vec2 startPosition;
    // A widget that belongs with the item, for the layout that uses it; the drag itself leaves it alone.
    engine::Node* extraCard = nullptr;
    engine::Node* parentToReturnTo = nullptr;
    engine::Node* placeholderParent = nullptr;
    engine::Node* placeholder = nullptr;

    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;

    void OnDestroy() override;

private:
    void followPointer(const engine::PointerEvent& event);
};

}  // namespace Pellora
