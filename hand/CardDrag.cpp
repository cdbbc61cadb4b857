#include "hand/CardDrag.h"

#include "engine/Debug.h"
#include "engine/Node.h"

namespace Pellora {

void CardDrag::OnBeginDrag(const engine::PointerEvent& event) {
    engine::Debug::Log("OnBeginDrag");
    engine::Node& item = node();
    engine::Node* container = item.parent();
    if (!container) return;
    itemBeginDrag = &item;
    startPosition = item.position;
    engine::Node& slot = container->addChild("Placeholder");
    slot.size = item.size;
    slot.position = item.position;
    slot.setSiblingIndex(item.siblingIndex());
    placeholder = &slot;
    parentToReturnTo = container;
    placeholderParent = container;
    if (engine::Node* above = container->parent()) {
        const engine::Vec2 world = item.worldPosition();
        item.setParent(*above);
        item.setWorldPosition(world);
    }
    item.touchable = false;
    followPointer(event);
}

void CardDrag::OnDrag(const engine::PointerEvent& event) {
    followPointer(event);
    if (!placeholder || !placeholderParent) return;
    if (placeholder->parent() != placeholderParent) placeholder->setParent(*placeholderParent);
    // Hidden slots count here too: the containers using this drag keep no spare widgets.
    const float x = node().worldRect().center().x;
    int index = static_cast<int>(placeholderParent->childCount());
    for (std::size_t i = 0; i < placeholderParent->childCount(); ++i) {
        if (x < placeholderParent->childAt(i).worldRect().center().x) {
            index = static_cast<int>(i);
            if (placeholder->siblingIndex() < index) --index;
            break;
        }
    }
    placeholder->setSiblingIndex(index);
}

void CardDrag::OnEndDrag(const engine::PointerEvent& /*event*/) {
    engine::Debug::Log("OnEndDrag");
    engine::Node& item = node();
    if (parentToReturnTo) {
        const int index =
            placeholder && placeholder->parent() == parentToReturnTo ? placeholder->siblingIndex() : -1;
        item.setParent(*parentToReturnTo, index);
        if (placeholder) item.position.y = placeholder->position.y;
    }
    item.touchable = true;
    if (placeholder) placeholder->destroy();
    placeholder = nullptr;
    itemBeginDrag = nullptr;
}

void CardDrag::OnDestroy() {
    if (placeholder) placeholder->destroy();
    placeholder = nullptr;
    if (itemBeginDrag == &node()) itemBeginDrag = nullptr;
}

void CardDrag::followPointer(const engine::PointerEvent& event) {
    engine::Node& item = node();
    const engine::Vec2 scale = item.worldScale();
    item.setWorldPosition(event.position - engine::Vec2{item.size.x * scale.x / 2, item.size.y * scale.y / 2});
}

}  // namespace Pellora
