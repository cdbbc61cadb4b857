/*
 * Lets a container claim a dragged item in two stages: hovering only redirects where the item's
 * placeholder goes, while a drop changes the parent the item returns to. Pointers that carry no
 * CardDrag are ignored.
 */
#include "hand/DropHandler.h"

#include "engine/Debug.h"
#include "engine/Node.h"
#include "hand/CardDrag.h"

namespace Pellora {

namespace {
CardDrag* draggedItem(const engine::PointerEvent& event) {
    return event.pointerDrag ? event.pointerDrag->getComponent<CardDrag>() : nullptr;
}
}  // namespace

void DropHandler::OnPointerEnter(const engine::PointerEvent& event) {
    engine::Debug::Log("OnPointerEnter");
    if (CardDrag* item = draggedItem(event)) item->placeholderParent = &node();
}

void DropHandler::OnPointerExit(const engine::PointerEvent& event) {
    engine::Debug::Log("OnPointerExit");
    CardDrag* item = draggedItem(event);
    // A neighbour entered before this exit has already claimed the placeholder, and the comparison
    // keeps that claim.
    if (item && item->placeholderParent == &node()) item->placeholderParent = item->parentToReturnTo;
}

void DropHandler::OnDrop(const engine::PointerEvent& event) {
    CardDrag* item = draggedItem(event);
    if (!item) return;
    engine::Debug::Log(item->node().name() + " was dropped on " + node().name());
    item->parentToReturnTo = &node();
}

}  // namespace Pellora
