#include "hand/CardDrag.h"

#include "engine/Debug.h"
#include "engine/Node.h"

namespace Pellora {

void CardDrag::OnBeginDrag(const engine::PointerEvent& event) {
    engine::Debug::Log("OnBeginDrag");
    if (!openPlaceholder()) return;
    itemBeginDrag = &node();
    startPosition = node().position;
    liftItem(event);
}

void CardDrag::OnDrag(const engine::PointerEvent& event) {
    followPointer(event);
    // Hidden slots count here too: the containers using this drag keep no spare widgets.
    movePlaceholder(Slots::All);
}

void CardDrag::OnEndDrag(const engine::PointerEvent& /*event*/) {
    engine::Debug::Log("OnEndDrag");
    settleAtPlaceholder();
    node().touchable = true;
    removePlaceholder();
    itemBeginDrag = nullptr;
}

void CardDrag::OnDestroy() {
    removePlaceholder();
    if (itemBeginDrag == &node()) itemBeginDrag = nullptr;
}

}  // namespace Pellora
