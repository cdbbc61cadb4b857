#pragma once
#include "hand/PlaceholderDrag.h"

namespace engine {
class Node;
}

namespace Pellora {

class CardHolderScript;

// Dragging a card of the hand: an empty placeholder keeps the card's place in the row and follows the
// pointer among the shown slots, while the card itself is lifted above the row so that drop targets
// underneath see the drop. A drop target that keeps the card clears retrunToParent.
class Draggable : public PlaceholderDrag {
public:
    // True while a hand card is being dragged; the hand holder leaves its group strips alone meanwhile.
    static inline bool Hold = false;
    bool retrunToParent = true;
    CardHolderScript* _holder = nullptr;

    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnEndDrag(const engine::PointerEvent& event) override;

    void ReturnToParent();
    void deletePlaceHolder();
    // Whether this card is in the middle of a drag (its placeholder stands in the row for it).
    bool dragging() const { return placeholder != nullptr; }

    void OnDestroy() override;
};

}  // namespace Pellora
