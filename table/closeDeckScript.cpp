/*
 * Subscribes to table messages when enabled and acts on CLOSE_CARD with an object body: it keeps
 * the announced VALUE as text and clears the shared isGameOver flag. Other messages change
 * nothing.
 */
#include "table/closeDeckScript.h"

#include "engine/Debug.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

namespace Pellora {

void closeDeckScript::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string& /*sender*/, const ChatMessage& message) { onRecivedMassage(message); });
}

void closeDeckScript::onRecivedMassage(const ChatMessage& message) {
    if (message.tag() != "CLOSE_CARD" || !message.object()) return;
    closeCardNumber = MessageFields::text(*message.object(), "VALUE");
    GameController::isGameOver = false;
    engine::Debug::Log("Close dack " + closeCardNumber);
}

}  // namespace Pellora
