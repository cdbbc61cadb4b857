/*
 * Sends a one-time code to a number and checks the code typed back, with a wait between sends.
 * RegisterAction locks the button and posts; codeAnswered starts the wait, while failures go
 * through unlock, which opens the button at once. unlockAt_ holds the end of the wait in engine
 * time and outlasts hiding, so OnEnable can pick the wait up again.
 */
#include "account/MobileVerification.h"

#include "account/FormFields.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/MessageFields.h"

namespace {

constexpr const char* kUnlock = "register-unlock";

}  // namespace

void MobileVerification::OnEnable() {
    const UserController* user = UserController::getInstance();
    const std::string known = user ? user->Mobile : std::string();
    FormFields::setText(MobileNumber, known);
    FormFields::setEditable(MobileNumber, known.empty());
    // With unlockAt_ at 130 and the panel reopened at 112, 18 seconds are left: the button stays
    // locked and a new timer is set, since OnDisable cancelled the old one.
    const double left = unlockAt_ - engine().time();
    FormFields::setInteractable(Register, left <= 0);
    if (left > 0) Invoke(kUnlock, left, [this] { unlock(); });
}

void MobileVerification::OnDisable() {
    // The answer to a request in flight is about to be dropped although a code may still go out,
    // so the full wait is assumed. pending() has to be read before cancelAll.
    if (requests_.pending() > 0) unlockAt_ = engine().time() + kResendWaitSeconds;
    requests_.cancelAll();
    checks_.cancelAll();
    CancelInvoke(kUnlock);
}

void MobileVerification::RegisterAction() {
    if (requests_.pending() > 0 || unlockAt_ > engine().time()) return;
    FormFields::setInteractable(Register, false);
    requests_.post(engine(), WebOperations::OTP_FOR_NUMBER(Type, FormFields::text(MobileNumber)),
                   {.networkError = [this](const std::string&) { unlock(); },
                    .completed = {},
                    .answer = [this](const WebAnswer& answer) { codeAnswered(answer); },
                    .unreadable = [this] { unlock(); }});
}

void MobileVerification::codeAnswered(const WebAnswer& answer) {
    if (!answer.isOk()) {
        unlock();
        return FormFields::popup("Error", answer.message());
    }
    const auto record = MessageFields::parseInt32(MessageFields::textOf(answer.record()));
    if (!record) {
        // Unlocking comes before the throw; otherwise Register would stay locked with no timer to
        // free it.
        unlock();
        throw std::runtime_error("the OTP record id is not a number");
    }
    recordID = *record;
    unlockAt_ = engine().time() + kResendWaitSeconds;
    Invoke(kUnlock, kResendWaitSeconds, [this] { unlock(); });
}

void MobileVerification::unlock() {
    unlockAt_ = 0;
    FormFields::setInteractable(Register, true);
}

void MobileVerification::VerifyAction() {
    // Checks have their own queue, so one in flight does not count as a pending send and hold
    // Register back.
    checks_.post(engine(), WebOperations::VERIFY_OTP(FormFields::text(Otp), std::to_string(recordID)),
                 {.networkError = {},
                  .completed = {},
                  .answer =
                      [](const WebAnswer& answer) {
                          if (!answer.isOk()) FormFields::popup("Error", answer.message());
                      },
                  .unreadable = {}});
}
