/*
 * Checks the three password inputs on the device, then asks the server to change the password.
 * ChangePasswordAction sends nothing until validationError returns empty text, and the button
 * stays locked until a handler unlocks it. The inputs are emptied both when the form is shown and
 * when it is hidden, so typed passwords do not carry over from one opening to the next.
 */
#include "account/ChangePasswordPanel.h"

#include "account/FormFields.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void ChangePasswordPanel::OnEnable() {
    clearForm();
    FormFields::setInteractable(SaveBtn, true);
}

void ChangePasswordPanel::OnDisable() {
    requests_.cancelAll();
    clearForm();
    FormFields::setInteractable(SaveBtn, true);
}

void ChangePasswordPanel::clearForm() {
    for (engine::Node* input : {OldPassword, password, ConfirmPassword}) FormFields::clear(input);
}

// The order of the checks decides which text the player sees: with the old password empty and the
// other two different, kEmptyOld is returned and the mismatch only shows on a later try.
std::string ChangePasswordPanel::validationError() const {
    const std::string secret = FormFields::text(password);
    const std::string confirmation = FormFields::text(ConfirmPassword);
    if (FormFields::text(OldPassword).empty()) return kEmptyOld;
    if (secret.empty()) return kEmptyPassword;
    if (confirmation.empty()) return kEmptyConfirmation;
    // The comparison is exact, so a difference in case or a trailing space counts as a mismatch.
    if (secret != confirmation) return kMismatch;
    return {};
}

void ChangePasswordPanel::ChangePasswordAction() {
    if (requests_.pending() > 0) return;
    if (const std::string error = validationError(); !error.empty()) return FormFields::popup("Error", error);
    const UserController* user = UserController::getInstance();
    FormFields::setInteractable(SaveBtn, false);
    // CHANGE_PASSWORD takes the new password before the old one; both are plain strings, so
    // swapping them would still compile.
    requests_.post(engine(),
                   WebOperations::CHANGE_PASSWORD(user ? user->ConnectionId : "", FormFields::text(password),
                                                  FormFields::text(OldPassword)),
                   {.networkError = [this](const std::string&) { FormFields::setInteractable(SaveBtn, true); },
                    .completed = [this] { FormFields::setInteractable(SaveBtn, true); },
                    .answer = [this](const WebAnswer& answer) { answered(answer); },
                    .unreadable = {}});
}

void ChangePasswordPanel::answered(const WebAnswer& answer) {
    if (answer.isOk()) {
        if (UserController* user = UserController::getInstance()) user->Refresh();
        FormFields::popup("Message", answer.message());
    } else {
        FormFields::popup("Error", answer.message());
    }
    // Runs after success and refusal alike, so a refused player has to open the form again and
    // type all three inputs anew.
    node().setActive(false);
}

void ChangePasswordPanel::Close() { node().setActive(false); }
