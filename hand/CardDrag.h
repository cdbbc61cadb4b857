#pragma once
#include "engine/Vec2.h"
#include "hand/PlaceholderDrag.h"

namespace engine {
class Node;
}

namespace Pellora {

// Dragging an item between containers that carry a DropHandler: a placeholder keeps the item's place
// and follows it inside whichever container the pointer is over; at the end the item settles where
// the placeholder stands.
class CardDrag : public PlaceholderDrag {
public:
    // The item being dragged, while a drag is in progress.
    static inline engine::Node* itemBeginDrag = nullptr;
    engine::Vec2 startPosition;
    // A widget that belongs with the item, for the layout that uses it; the drag itself leaves it alone.
    engine::Node* extraCard = nullptr;

    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;

    void OnDestroy() override;
};

}  // namespace Pellora
