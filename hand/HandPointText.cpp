/*
 * Turns each point update from the hand holder into the node's text, subscribing when the
 * component is enabled.
 */
#include "hand/HandPointText.h"

#include <string>

#include "account/UserController.h"
#include "engine/Node.h"
#include "hand/CardHolderScript.h"

namespace Pellora {

void HandPointText::OnEnable() {
    listen(CardHolderScript::onUpdateGamePoint, [this](std::int32_t points) { show(points); });
}

void HandPointText::show(std::int32_t points) {
    const UserController* user = UserController::getInstance();
    // No controller counts as not dropped, so the total still shows.
    if (user && user->isDrop) return;
    if (node().text())
        node().text()->text = std::to_string(points);
    else
        node().addText(std::to_string(points));
}

}  // namespace Pellora
