/*
 * Asks the server for a password reset and hands over to the reset panel. Send checks the two
 * inputs, locks the button and posts; ended unlocks it after a network error or completion, and
 * answered deals with the reply. A good reply leaves the token in the game session and the code's
 * record with ResetPassword, and then this panel closes. Hiding the panel cancels pending
 * requests.
 */
#include "account/ForgetPassword.h"

#include "account/FormFields.h"
#include "account/ResetPassword.h"
#include "account/WebOperations.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"

namespace Pellora {

void ForgetPassword::OnEnable() { FormFields::setInteractable(SendBtn, true); }

void ForgetPassword::OnDisable() {
    requests_.cancelAll();
    FormFields::setInteractable(SendBtn, true);
}

void ForgetPassword::Update() {
    if (engine().input().backPressed()) CloseAction();
}

void ForgetPassword::Send() {
    if (requests_.pending() > 0) return;
    const std::string address = FormFields::text(email);
    const std::string number = FormFields::text(mobile);
    // Both details are required; filling in just one gives the same message as filling in neither.
    if (address.empty() || number.empty()) return FormFields::popup("Error", kEmptyDetails);
    // One request at a time: every answered one texts the player a code.
    FormFields::setInteractable(SendBtn, false);
    requests_.post(engine(), WebOperations::FORGET_PASSWORD(address, number),
                   {.networkError = [this](const std::string&) { ended(); },
                    .completed = [this] { ended(); },
                    .answer = [this](const WebAnswer& answer) { answered(answer); },
                    .unreadable = {}});
}

void ForgetPassword::ended() { FormFields::setInteractable(SendBtn, true); }

// Everything is checked before anything is stored, so a refused or incomplete answer leaves the
// session's token as it was and this panel open.
void ForgetPassword::answered(const WebAnswer& answer) {
    if (!answer.isOk()) return FormFields::popup("Error", kWrongDetails);
    const auto& record = answer.record();
    const std::string token = MessageFields::text(record, "access_token");
    // The later test asks whether a number was read, not what it is, so a record of 0 is accepted
    // while text that is no number is not.
    const auto otpRecord = MessageFields::parseInt32(MessageFields::text(record, "record"));
    // Without both there is no way to finish the reset; the player may ask again.
    if (token.empty() || !otpRecord) throw std::runtime_error("the reset answer lacks its token or code record");
    GameManager* session = GameManager::getInstance();
    if (!session) throw std::runtime_error("there is no game session to keep the reset token");
    session->AccessToken = token;
    if (ResetPanel) {
        // The reset panel receives its record and its place among the siblings before it is
        // activated, so it is ready when it appears. Without a ResetPanel the token is still kept
        // and this panel still closes.
        if (auto* reset = ResetPanel->getComponent<ResetPassword>()) reset->begin(*otpRecord);
        ResetPanel->setAsLastSibling();
        ResetPanel->setActive(true);
    }
    node().setActive(false);
}

void ForgetPassword::CloseAction() { node().setActive(false); }

}  // namespace Pellora
