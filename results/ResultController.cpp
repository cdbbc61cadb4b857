/*
 * Listens for table messages while enabled and opens the split panel with the "DATA" array of a
 * final "SPLIT_RESULT". Other messages pass without effect, and so do shares that are not final.
 * An exception while reading a message is logged and goes no further.
 */
#include "results/ResultController.h"

#include <exception>

#include "engine/Debug.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "results/SplitResult.h"

using engine::Debug;

namespace Pellora {

void ResultController::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string&, const ChatMessage& message) { onRecivedMassage(message); });
}

void ResultController::onRecivedMassage(const ChatMessage& message) {
    try {
        const nlohmann::json* msg = message.object();
        if (!msg || message.tag() != "SPLIT_RESULT" || !MessageFields::flag(*msg, "FINAL")) return;
        if (splitResultPanel) splitResultPanel->open(MessageFields::array(*msg, "DATA"));
    } catch (const std::exception& error) {
        Debug::Log(std::string("ResultController: ") + error.what());
    }
}

}  // namespace Pellora
