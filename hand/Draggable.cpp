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
    engine::Node& card = node();
    engine::Node* row = card.parent();
    if (!row) return;
    engine::Node& slot = row->addChild("Placeholder");
    slot.size = card.size;
    slot.position = card.position;
    slot.setSiblingIndex(card.siblingIndex());
    placeholder = &slot;
    retrunToParent = true;
    if (auto* face = card.getComponent<Card>()) face->HideStrip();
    parentToReturnTo = row;
    placeholderParent = row;
    _holder = row->getComponent<CardHolderScript>();
    // Lifted to the row's parent so the card is drawn above the row while it moves.
    if (engine::Node* above = row->parent()) {
        const engine::Vec2 world = card.worldPosition();
        card.setParent(*above);
        card.setWorldPosition(world);
    }
    card.touchable = false;
    followPointer(event);
}

void Draggable::OnDrag(const engine::PointerEvent& event) {
    followPointer(event);
    movePlaceholder();
}

void Draggable::OnEndDrag(const engine::PointerEvent& /*event*/) {
    Debug::Log("End HOld");
    Hold = false;
    engine::Node& card = node();
    if (placeholder) {
        if (retrunToParent && parentToReturnTo) {
            Debug::Log("Reset To Parent");
            const int index = placeholder->parent() == parentToReturnTo ? placeholder->siblingIndex() : -1;
            card.setParent(*parentToReturnTo, index);
            card.position.y = placeholder->position.y;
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

void Draggable::followPointer(const engine::PointerEvent& event) {
    engine::Node& card = node();
    const engine::Vec2 scale = card.worldScale();
    card.setWorldPosition(event.position - engine::Vec2{card.size.x * scale.x / 2, card.size.y * scale.y / 2});
}

// The placeholder goes before the first shown slot whose centre lies right of the card's centre.
void Draggable::movePlaceholder() {
    if (!placeholder || !placeholderParent) return;
    if (placeholder->parent() != placeholderParent) placeholder->setParent(*placeholderParent);
    const float x = node().worldRect().center().x;
    int index = static_cast<int>(placeholderParent->childCount());
    for (std::size_t i = 0; i < placeholderParent->childCount(); ++i) {
        const engine::Node& slot = placeholderParent->childAt(i);
        if (!slot.activeSelf()) continue;
        if (x < slot.worldRect().center().x) {
            index = static_cast<int>(i);
            if (placeholder->siblingIndex() < index) --index;
            break;
        }
    }
    placeholder->setSiblingIndex(index);
}

void Draggable::removePlaceholder() {
    engine::Node* slot = placeholder;
    placeholder = nullptr;
    if (slot) slot->destroy();
}

}  // namespace Pellora
