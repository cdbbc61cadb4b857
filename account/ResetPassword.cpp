/*
 * Carries out a password reset in two requests, first the check of the texted code and then the
 * change itself. SendAction validates the form and starts the chain, verified records the accepted
 * code and goes on to sendChange, and changed closes the form or returns to the details. begin has
 * to run first, as it sets the record the code is checked against. The reset token is kept in
 * GameManager, and the send button stays disabled until ended runs or the form is hidden.
 */
#include "account/ResetPassword.h"

#include "account/FormFields.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "engine/Node.h"
#include "link/GameManager.h"

void ResetPassword::begin(std::int32_t otpRecord) {
    recordID = otpRecord;
    codeChecked_ = false;
    for (engine::Node* input : {Otp, newpassword, Confpassword}) FormFields::clear(input);
    FormFields::setInteractable(SendBtn, true);
}

void ResetPassword::OnDisable() {
    requests_.cancelAll();
    // Needed here too, so that a form closed in the middle of a request opens again with a usable
    // button.
    FormFields::setInteractable(SendBtn, true);
    // The new password does not linger in a hidden form.
    FormFields::clear(newpassword);
    FormFields::clear(Confpassword);
}

void ResetPassword::SendAction() {
    // One request at a time: a press while one is pending does nothing.
    if (requests_.pending() > 0) return;
    const std::string secret = FormFields::text(newpassword);
    const std::string confirmation = FormFields::text(Confpassword);
    if (FormFields::text(Otp).empty() || secret.empty() || confirmation.empty())
        return FormFields::popup("Error", kEmptyDetails);
    if (secret != confirmation) return FormFields::popup("Error", kMismatch);
    const GameManager* session = GameManager::getInstance();
    // A reset that was given up has no token left: the player asks for a new code.
    if (!session || session->AccessToken.empty()) return backToDetails();

    FormFields::setInteractable(SendBtn, false);
    // A retry after the change got no readable answer: the code was accepted earlier, so only the
    // change is sent again.
    if (codeChecked_) return sendChange();
    requests_.post(engine(), WebOperations::VERIFY_OTP(FormFields::text(Otp), std::to_string(recordID)),
                   {.networkError = [this](const std::string&) { ended(); },
                    .completed = {},
                    .answer = [this](const WebAnswer& answer) { verified(answer); },
                    .unreadable = [this] { ended(); }});
}

void ResetPassword::verified(const WebAnswer& answer) {
    if (!answer.isOk()) {
        ended();
        return FormFields::popup("Error", answer.message());
    }
    // Set before the change is sent, so the accepted code is remembered even if that request
    // fails.
    codeChecked_ = true;
    sendChange();
}

void ResetPassword::sendChange() {
    const GameManager* session = GameManager::getInstance();
    requests_.post(
        engine(),
        WebOperations::CHANGE_PASSWORD_WITH_RESET(FormFields::text(Confpassword), session ? session->AccessToken : ""),
        {.networkError = [this](const std::string&) { ended(); },
         .completed = {},
         .answer = [this](const WebAnswer& answer) { changed(answer); },
         .unreadable = [this] { ended(); }});
}

void ResetPassword::changed(const WebAnswer& answer) {
    // Forgotten before the result is looked at, because success and refusal both use it up. The
    // next reset needs its code checked afresh.
    forgetToken();
    codeChecked_ = false;
    ended();
    if (answer.isOk()) {
        FormFields::popup("Success", answer.message());
        node().setActive(false);
        return;
    }
    // The token is spent: the player starts again from the details, which are still filled in.
    FormFields::popup("Error", answer.message());
    backToDetails();
}

// Hiding the form runs OnDisable, which also empties both password fields. Without a ForgetPanel
// the form simply closes.
void ResetPassword::backToDetails() {
    node().setActive(false);
    if (!ForgetPanel) return;
    ForgetPanel->setAsLastSibling();
    ForgetPanel->setActive(true);
}

void ResetPassword::ended() { FormFields::setInteractable(SendBtn, true); }

void ResetPassword::forgetToken() {
    if (GameManager* session = GameManager::getInstance()) session->AccessToken.clear();
}

void ResetPassword::Update() {
    // The back key gives the reset up just as the Cancel button does.
    if (engine().input().backPressed()) CloseAction();
}

void ResetPassword::CloseAction() {
    // A reset given up leaves no token behind.
    forgetToken();
    node().setActive(false);
}
