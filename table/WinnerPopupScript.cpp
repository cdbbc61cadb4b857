/*
 * Dismisses the notice: resets the user's isWinner, then hides the component's own node.
 */
#include "table/WinnerPopupScript.h"

#include "account/UserController.h"
#include "engine/Node.h"

namespace Pellora {

void WinnerPopupScript::OKAction() {
    if (UserController* user = UserController::getInstance()) user->isWinner = 0;
    node().setActive(false);
}

}  // namespace Pellora
