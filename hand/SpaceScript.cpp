#include "hand/SpaceScript.h"

#include <string>

#include "engine/Debug.h"
#include "engine/Node.h"

namespace Pellora {

namespace {
bool isSeparator(const engine::Node& slot) { return slot.getComponent<SpaceScript>() != nullptr; }
}  // namespace

void SpaceScript::FixedUpdate() {
    engine::Node* row = node().parent();
    if (!row) return;
    const int self = node().siblingIndex();
    const int count = static_cast<int>(row->childCount());
    int firstShown = -1;
    int lastShown = -1;
    for (int i = 0; i < count; ++i) {
        if (!row->childAt(static_cast<std::size_t>(i)).activeSelf()) continue;
        if (firstShown < 0) firstShown = i;
        lastShown = i;
    }
    if (self == firstShown || self == lastShown) {
        engine::Debug::Log("Hide Space at 0");
        node().setActive(false);
        return;
    }
    // Anything shown that is not a separator (a card, or the placeholder of a card being dragged)
    // ends the run of separators after this one.
    int looked = 0;
    for (int i = self + 1; i < count && looked < kLookAhead; ++i) {
        engine::Node& slot = row->childAt(static_cast<std::size_t>(i));
        if (!slot.activeSelf()) continue;
        ++looked;
        if (!isSeparator(slot)) break;
        engine::Debug::Log("Hide Space at " + std::to_string(i));
        slot.setActive(false);
    }
}

}  // namespace Pellora
