#include "link/TurnManager.h"

#include <exception>

#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

using engine::Debug;

namespace Pellora {

namespace {
// States up to this one are before or during the deal, when no result is on show.
constexpr std::int32_t kLastDealingState = 7;
// States above this one are past the waiting message.
constexpr std::int32_t kLastWaitingState = 1;
}  // namespace

void TurnManager::setCanLeave(bool value) {
    canLeave_ = value;
    onCanLeaveGame.raise();
}

void TurnManager::Awake() {
    if (!claimInstance()) return;
    // The start value is announced so that a menu opened before any table message shows it.
    setCanLeave(true);
}

void TurnManager::OnEnable() {
    roundNumber = 0;
    if (getInstance() != this) return;
    listen(GameController::onRecivedMassage,
           [this](const std::string& sender, const ChatMessage& message) { onRecivedMassage(sender, message); });
}

void TurnManager::onRecivedMassage(const std::string& /*sender*/, const ChatMessage& message) {
    if (message.tag() != "GAME_STATE") return;
    try {
        const std::int32_t state = MessageFields::int32(*message.object(), "VALUE");
        gameState = state;
        Debug::Log("State is " + std::to_string(state));
        if (state > kLastWaitingState && MessageBar) MessageBar->setActive(false);
        if (state <= kLastDealingState && ResultBar) {
            Debug::Log("HIde Result");
            ResultBar->setActive(false);
        }
    } catch (const std::exception& error) {
        Debug::Log(std::string("GAME_STATE not read: ") + error.what());
    }
}

}  // namespace Pellora
