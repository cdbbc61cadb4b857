/*
 * Gives the wallet forms one way to read, write and lock a node, whether it holds an input field
 * or plain text. The input field is looked for first and the text node second; a null node reads
 * as empty and ignores writes.
 */
#include "wallet/WalletFields.h"

#include "chrome/PopUpController.h"
#include "engine/Node.h"

std::string WalletFields::text(const engine::Node* node) {
    if (!node) return {};
    if (node->inputField()) return node->inputField()->text;
    if (node->text()) return node->text()->text;
    return {};
}

void WalletFields::put(engine::Node* node, const std::string& value) {
    if (!node) return;
    if (engine::InputField* field = node->inputField()) {
        // The form writes even where the player may not; observers hear of it as of typing.
        const bool editable = field->interactable;
        // Editing is switched on just for setText() and then put back as it was, so filling a
        // locked field leaves it locked.
        field->interactable = true;
        field->setText(value);
        field->interactable = editable;
        return;
    }
    if (node->text()) node->text()->text = value;
}

void WalletFields::lock(engine::Node* node, bool locked) {
    if (node && node->inputField()) node->inputField()->interactable = !locked;
}

bool WalletFields::locked(const engine::Node* node) {
    // A missing node, or one without an input field, counts as not locked.
    return node && node->inputField() && !node->inputField()->interactable;
}

void WalletFields::popup(const std::string& title, const std::string& description) {
    if (PopUpController* popup = PopUpController::getInstance()) popup->Show(title, description);
}
