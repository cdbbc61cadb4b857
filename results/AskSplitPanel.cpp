/*
 * Lets the player ask the table for a split or decline one, and closes itself after either choice.
 * While listening, it opens the result panel when a split result arrives.
 */
#include "results/AskSplitPanel.h"

#include <exception>

#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "results/SplitResult.h"

using engine::Debug;

namespace Pellora {

void AskSplitPanel::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string&, const ChatMessage& message) { onRecivedMassage(message); });
}

void AskSplitPanel::onRecivedMassage(const ChatMessage& message) {
    try {
        const nlohmann::json* msg = message.object();
        // Messages without an object body, with other tags or flagged FINAL are dropped before
        // DATA is read.
        if (!msg || message.tag() != "SPLIT_RESULT" || MessageFields::flag(*msg, "FINAL")) return;
        if (splitResultPanel) splitResultPanel->open(MessageFields::array(*msg, "DATA"));
    } catch (const std::exception& error) {
        Debug::Log(std::string("AskSplitPanel: ") + error.what());
    }
}

// The request is sent before the node is deactivated; unlike AcceptSplit, the whole panel goes,
// not just its buttons.
void AskSplitPanel::yesAction() {
    Debug::Log("Split answer: ASK_SPLIT");
    TableCommands::sendSplitRequest();
    node().setActive(false);
}

void AskSplitPanel::noAction() {
    Debug::Log("Split answer: DECLINE_SPLIT");
    TableCommands::declineSplitRequest();
    node().setActive(false);
}

}  // namespace Pellora
