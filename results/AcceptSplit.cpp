/*
 * Puts another player's split request to this one and sends the answer to the table. Showing the
 * panel or setting a new message brings both buttons back, and either answer hides them so that it
 * is given once per question. While listening, it also passes split results on to the result panel
 * and shows the server's room message.
 */
#include "results/AcceptSplit.h"

#include <exception>

#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "results/SplitResult.h"

using engine::Debug;

namespace Pellora {

void AcceptSplit::OnEnable() {
    showButtons(true);
    listen(GameController::onRecivedMassage,
           [this](const std::string&, const ChatMessage& message) { onRecivedMassage(message); });
}

void AcceptSplit::setMessage(const std::string& msg) {
    Nodes::setText(Message, msg);
    showButtons(true);
}

void AcceptSplit::onRecivedMassage(const ChatMessage& message) {
    // Caught here so that a malformed message is logged instead of throwing into whoever raised
    // the event.
    try {
        const nlohmann::json* msg = message.object();
        if (!msg) return;
        // A SPLIT_RESULT flagged FINAL matches neither branch and is ignored by this panel.
        if (message.tag() == "SPLIT_RESULT" && !MessageFields::flag(*msg, "FINAL")) {
            if (splitResultPanel) splitResultPanel->open(MessageFields::array(*msg, "DATA"));
        } else if (message.tag() == "RESULT_MESSAGE") {
            Nodes::setText(Message, "(" + MessageFields::text(*msg, "ROOM_MESSAGE") + ")");
        }
    } catch (const std::exception& error) {
        Debug::Log(std::string("AcceptSplit: ") + error.what());
    }
}

void AcceptSplit::yesAction() {
    Debug::Log("Split answer: ACCEPT_SPLIT");
    TableCommands::acceptSplitRequest();
    showButtons(false);
}

void AcceptSplit::noAction() {
    Debug::Log("Split answer: DECLINE_SPLIT");
    TableCommands::declineSplitRequest();
    showButtons(false);
}

void AcceptSplit::showButtons(bool shown) {
    Nodes::setShown(YesButton, shown);
    Nodes::setShown(NoButton, shown);
}

}  // namespace Pellora
