#include "account/UserController.h"

void UserController::Awake() {
    if (!claimInstance()) return;
}
