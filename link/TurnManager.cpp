#include "link/TurnManager.h"

namespace Pellora {

void TurnManager::setCanLeave(bool value) {
    canLeave_ = value;
    onCanLeaveGame.raise();
}

void TurnManager::Awake() {
    if (!claimInstance()) return;
    // The start value is announced so that a menu opened before any table message shows it.
    setCanLeave(true);
}

void TurnManager::OnEnable() { roundNumber = 0; }

}  // namespace Pellora
