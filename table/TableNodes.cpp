/*
 * Looks up shared table nodes by path and recycles the card pictures that fly across the table.
 * flyingCard takes a parked copy from the layer or adds a new one, and park gives it back by
 * deactivating it, so the active flag is what marks a copy as free.
 */
#include "table/TableNodes.h"

#include "engine/Image.h"
#include "engine/Node.h"

namespace Pellora {

engine::Node* TableNodes::near(const engine::Node& from, std::string_view path) {
    for (const engine::Node* n = &from; n; n = n->parent())
        if (engine::Node* found = n->find(path); found && !found->destroyed()) return found;
    return nullptr;
}

engine::Node& TableNodes::flyingCard(engine::Node& layer, std::string_view picture, engine::Vec2 size) {
    engine::Node* copy = nullptr;
    for (const auto& child : layer.children())
        if (child->name() == kFlyingCard && !child->activeSelf() && !child->destroyed()) {
            copy = child.get();
            break;
        }
    if (copy) {
        copy->setActive(true);
        copy->setAsLastSibling();
    } else {
        copy = &layer.addChild(kFlyingCard);
        copy->addImage();
    }
    // A reused copy still has the look its last flight left, so each property is set again.
    copy->size = size;
    copy->scale = {1, 1};
    copy->rotation = 0;
    copy->color = engine::Color{1, 1, 1, 1};
    copy->image()->sprite.assign(picture);
    copy->image()->tint = engine::Color{1, 1, 1, 1};
    return *copy;
}

void TableNodes::park(engine::Node& flyingCard) { flyingCard.setActive(false); }

}  // namespace Pellora
