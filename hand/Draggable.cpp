#include "hand/Draggable.h"

#include "engine/Debug.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "link/GameController.h"

using engine::Debug;

namespace Pellora {

void Draggable::OnBeginDrag(const engine::PointerEvent& event) {
    Hold = true;
    if (!openPlaceholder()) return;
    retrunToParent = true;
    if (auto* face = node().getComponent<Card>()) face->HideStrip();
    _holder = parentToReturnTo->getComponent<CardHolderScript>();
    // Lifted to the row's parent so the card is drawn above the row while it moves.
    liftItem(event);
}

void Draggable::OnDrag(const engine::PointerEvent& event) {
    followPointer(event);
    movePlaceholder(Slots::Shown);
}

void Draggable::OnEndDrag(const engine::PointerEvent& /*event*/) {
    Debug::Log("End HOld");
    Hold = false;
    engine::Node& card = node();
    if (placeholder) {
        if (retrunToParent && parentToReturnTo) {
            Debug::Log("Reset To Parent");
            settleAtPlaceholder();
        }
        removePlaceholder();
    }
    if (!retrunToParent) return;
    // Moving to the same parent again would send the card to the end of the row, so it stays put.
    if (parentToReturnTo && card.parent() != parentToReturnTo) card.setParent(*parentToReturnTo);
    Debug::Log("Reset To Parent66");
    card.touchable = true;
    GameController::resetCards();
    // The row changed, so the group strips follow it.
    GameController::createGroup();
}

void Draggable::ReturnToParent() {
    Debug::Log("Return to parent");
    if (parentToReturnTo && node().parent() != parentToReturnTo) node().setParent(*parentToReturnTo);
    node().touchable = true;
    GameController::resetCards();
}

void Draggable::deletePlaceHolder() {
    parentToReturnTo = nullptr;
    placeholderParent = nullptr;
    removePlaceholder();
    node().touchable = true;
}

void Draggable::OnDestroy() {
    // A card destroyed mid-drag must not leave an empty slot in the row or the hand frozen.
    if (placeholder) {
        removePlaceholder();
        Hold = false;
    }
}

}  // namespace Pellora
