/*
 * Sends a new display name to the server and reports the outcome. Showing the form fills the input
 * from the user record, and a save locks the button and posts through requests_. The handlers
 * unlock the button again and pass a readable answer to answered, which hides the form before any
 * popup. Hiding the form also cancels what is pending and leaves the button unlocked for the next
 * opening.
 */
#include "account/ChangeName.h"

#include "account/FormFields.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void ChangeName::OnEnable() {
    const UserController* user = UserController::getInstance();
    FormFields::setText(NickName, user ? user->Name : "");
    FormFields::setInteractable(SaveBtn, true);
}

void ChangeName::OnDisable() {
    requests_.cancelAll();
    FormFields::setInteractable(SaveBtn, true);
}

void ChangeName::ChangeNameAction() {
    // A second tap while a request is pending is dropped without a message.
    if (requests_.pending() > 0) return;
    const std::string nickName = FormFields::text(NickName);
    if (nickName.empty()) return FormFields::popup("Error", kEmptyName);
    // With no user record the request still goes out, carrying an empty connection id.
    const UserController* user = UserController::getInstance();
    FormFields::setInteractable(SaveBtn, false);
    requests_.post(engine(), WebOperations::CHANGE_NICK_NAME(user ? user->ConnectionId : "", nickName),
                   {.networkError = [this](const std::string&) { FormFields::setInteractable(SaveBtn, true); },
                    .completed = [this] { FormFields::setInteractable(SaveBtn, true); },
                    .answer = [this](const WebAnswer& answer) { answered(answer); },
                    .unreadable = {}});
}

void ChangeName::answered(const WebAnswer& answer) {
    // The form closes on a refusal too, so another try starts from OnEnable, with the name from
    // the user record again.
    node().setActive(false);
    if (!answer.isOk()) return FormFields::popup("Error", answer.message());
    if (UserController* user = UserController::getInstance()) user->Refresh();
    FormFields::popup("Message", answer.message());
}

void ChangeName::Close() { node().setActive(false); }
