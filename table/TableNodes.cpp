#include "table/TableNodes.h"

#include "engine/Node.h"

namespace Pellora {

engine::Node* TableNodes::near(const engine::Node& from, std::string_view path) {
    for (const engine::Node* n = &from; n; n = n->parent())
        if (engine::Node* found = n->find(path); found && !found->destroyed()) return found;
    return nullptr;
}

}  // namespace Pellora
