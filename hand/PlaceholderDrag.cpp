#include "hand/PlaceholderDrag.h"

#include "engine/Node.h"

namespace Pellora {

bool PlaceholderDrag::openPlaceholder() {
    engine::Node& item = node();
    engine::Node* container = item.parent();
    if (!container) return false;
    engine::Node& slot = container->addChild("Placeholder");
    slot.size = item.size;
    slot.position = item.position;
    slot.setSiblingIndex(item.siblingIndex());
    placeholder = &slot;
    parentToReturnTo = container;
    placeholderParent = container;
    return true;
}

void PlaceholderDrag::liftItem(const engine::PointerEvent& event) {
    engine::Node& item = node();
    engine::Node* container = item.parent();
    if (engine::Node* above = container ? container->parent() : nullptr) {
        const engine::Vec2 world = item.worldPosition();
        item.setParent(*above);
        item.setWorldPosition(world);
    }
    item.touchable = false;
    followPointer(event);
}

void PlaceholderDrag::followPointer(const engine::PointerEvent& event) {
    engine::Node& item = node();
    const engine::Vec2 scale = item.worldScale();
    // Half the scaled size is taken off: an item 100 wide at world scale 0.5 is set 25 left of the
    // pointer.
    item.setWorldPosition(event.position - engine::Vec2{item.size.x * scale.x / 2, item.size.y * scale.y / 2});
}

void PlaceholderDrag::movePlaceholder(Slots slots) {
    if (!placeholder || !placeholderParent) return;
    if (placeholder->parent() != placeholderParent) placeholder->setParent(*placeholderParent);
    const float x = node().worldRect().center().x;
    int index = static_cast<int>(placeholderParent->childCount());
    for (std::size_t i = 0; i < placeholderParent->childCount(); ++i) {
        const engine::Node& slot = placeholderParent->childAt(i);
        if (slots == Slots::Shown && !slot.activeSelf()) continue;
        if (x < slot.worldRect().center().x) {
            index = static_cast<int>(i);
            // The placeholder leaves a gap when it moves right: from index 1 to before slot 4 it
            // needs index 3. If it is itself the first slot to the right, it stays.
            if (placeholder->siblingIndex() < index) --index;
            break;
        }
    }
    placeholder->setSiblingIndex(index);
}

void PlaceholderDrag::settleAtPlaceholder() {
    if (!parentToReturnTo) return;
    engine::Node& item = node();
    const int index = placeholder && placeholder->parent() == parentToReturnTo ? placeholder->siblingIndex() : -1;
    item.setParent(*parentToReturnTo, index);
    if (placeholder) item.position.y = placeholder->position.y;
}

void PlaceholderDrag::removePlaceholder() {
    engine::Node* slot = placeholder;
    // Cleared before the destroy call, so the field never points at a destroyed node.
    placeholder = nullptr;
    if (slot) slot->destroy();
}

}  // namespace Pellora
