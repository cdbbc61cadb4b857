/*
 * Keeps the auto-drop button in step with the server. A click flips the switch at once and sends
 * the new state, and an AUTO_DROP_STATUS message about the local player later overwrites it, so
 * the server has the last word.
 */
#include "table/AudoDropScript.h"

#include <exception>

#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

using engine::Debug;

namespace Pellora {

void AudoDropScript::OnEnable() {
    // The switch shows off after each enabling until a click or a status message changes it.
    dropEnable = false;
    showState();
    listen(GameController::onRecivedMassage,
           [this](const std::string& sender, const ChatMessage& message) { onRecivedMassage(sender, message); });
}

void AudoDropScript::ClickDrop() {
    dropEnable = !dropEnable;
    // Sent after the flip, so the command carries the new state.
    TableCommands::EnableDrop(dropEnable);
    showState();
}

void AudoDropScript::onRecivedMassage(const std::string& /*sender*/, const ChatMessage& message) {
    if (message.tag() != "AUTO_DROP_STATUS") return;
    const UserController* user = UserController::getInstance();
    if (!user || !MessageFields::isLocalPlayer(*message.object(), user->ConnectionId)) return;
    try {
        // If reading VALUE throws, the assignment never happens and the switch keeps its previous
        // state.
        dropEnable = MessageFields::flag(*message.object(), "VALUE");
        showState();
    } catch (const std::exception& error) {
        Debug::Log(std::string("AUTO_DROP_STATUS: ") + error.what());
    }
}

void AudoDropScript::showState() {
    if (_dropButton && _dropButton->image()) _dropButton->image()->sprite = dropEnable ? _onSprite : _offSprite;
    if (_dropButton && _dropButton->text()) _dropButton->text()->text = dropEnable ? "Auto drop: on" : "Auto drop: off";
}

}  // namespace Pellora
