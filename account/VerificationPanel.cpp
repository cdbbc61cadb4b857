/*
 * Sends a one-time code to the player's e-mail or mobile and checks the code typed back. A send
 * runs from RegisterAction() through sendCode() to codeAnswered(), which keeps the record id that
 * VerifyAction() later submits with the code. Three flags (sending_, codeSent_, checking_) and the
 * time unlockAt_ decide which buttons are open, so each path that ends a request must update both
 * the flags and the buttons. unlockAt_ outlives hiding the panel, while codeSent_ does not.
 */
#include "account/VerificationPanel.h"

#include <cmath>

#include "account/FormFields.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/MessageFields.h"

namespace {

constexpr const char* kTick = "resend-wait";
constexpr std::size_t kMobileLength = 10;

}  // namespace

std::string VerificationPanel::waitText(int seconds) {
    return "You can resend OTP in " + std::to_string(seconds) + " sec";
}

// Engine time in seconds; unlockAt_ is a point on this same clock.
double VerificationPanel::now() const { return engine().time(); }

// Verify starts locked even if a code went out before the panel was hidden, because codeSent_ is
// cleared: the player needs a new code, after any wait still running.
void VerificationPanel::OnEnable() {
    FormFields::setInteractable(Resend, false);
    FormFields::setInteractable(Verify, false);
    FormFields::clear(Otp);
    Nodes::setText(Message, "");
    Nodes::setText(Counter, "");
    codeSent_ = false;
    checking_ = false;
    showNumber();
    // A wait that began before the panel was hidden goes on where it was.
    if (unlockAt_ > now()) {
        FormFields::setInteractable(Register, false);
        // Called once directly so the counter shows at once; the first repeat comes a second
        // later.
        tick();
        InvokeRepeating(kTick, 1, 1, [this] { tick(); });
    } else {
        unlockAt_ = 0;
        FormFields::setInteractable(Register, true);
    }
}

void VerificationPanel::OnDisable() {
    // A code asked for and not yet answered may still be sent: count the wait from now.
    if (sending_) unlockAt_ = now() + kResendWaitSeconds;
    sending_ = false;
    requests_.cancelAll();
    CancelInvoke(kTick);
}

// An e-mail of "NULL" counts as unknown, and so does a mobile under 10 characters: 9 leaves an
// empty, editable field, 10 fills and locks it.
void VerificationPanel::showNumber() {
    const UserController* user = UserController::getInstance();
    std::string known;
    if (user) {
        if (Type == "Email") {
            if (user->Email != "NULL") known = user->Email;
        } else if (FormFields::characters(user->Mobile) >= kMobileLength) {
            known = user->Mobile;
        }
    }
    FormFields::setText(MobileNumber, known);
    // A number the account already has is the one verified; otherwise the player types it.
    FormFields::setEditable(MobileNumber, known.empty());
}

void VerificationPanel::RegisterAction() {
    // Allows one send at a time and none during the wait, whichever button was pressed.
    if (sending_ || unlockAt_ > now()) return;
    sendCode();
}

void VerificationPanel::resendAction() { RegisterAction(); }

void VerificationPanel::sendCode() {
    const UserController* user = UserController::getInstance();
    sending_ = true;
    FormFields::setInteractable(Register, false);
    FormFields::setInteractable(Resend, false);
    // The wait can be over before its last tick has run; that tick would call unlockSending() and
    // reopen the buttons in the middle of this send.
    CancelInvoke(kTick);
    Nodes::setText(Counter, "");
    requests_.post(engine(),
                   WebOperations::OTP_FOR_USER(Type, FormFields::text(MobileNumber), user ? user->ConnectionId : ""),
                   {.networkError = [this](const std::string&) { sendEnded(); },
                    .completed = {},
                    .answer = [this](const WebAnswer& answer) { codeAnswered(answer); },
                    .unreadable =
                        [this] {
                            sendEnded();
                            FormFields::popup("Error", kUnreadable);
                        }});
}

void VerificationPanel::codeAnswered(const WebAnswer& answer) {
    if (!answer.isOk()) {
        sendEnded();
        return FormFields::popup("Error", answer.message());
    }
    const auto record = MessageFields::parseInt32(MessageFields::textOf(answer.record()));
    if (!record) {
        // Unlocks before throwing, otherwise sending_ would stay true and block further sends
        // while the panel is open.
        sendEnded();
        throw std::runtime_error("the OTP record id is not a number");
    }
    // Only the latest code's record is checked.
    recordID = *record;
    sending_ = false;
    codeSent_ = true;
    // While an earlier code is still being checked, Verify stays locked; checkEnded() opens it if
    // that check fails.
    if (!checking_) FormFields::setInteractable(Verify, true);
    Nodes::setText(Message, "We sent a code to " + FormFields::text(MobileNumber) + ".");
    startWait();
}

void VerificationPanel::sendEnded() {
    // No code went out: the player may correct the number and ask again at once.
    sending_ = false;
    unlockAt_ = 0;
    FormFields::setInteractable(Register, true);
    // After a failed resend the earlier code can still be verified, since recordID and codeSent_
    // are unchanged.
    FormFields::setInteractable(Resend, codeSent_);
}

void VerificationPanel::startWait() {
    unlockAt_ = now() + kResendWaitSeconds;
    // Drops any older repeat first, so a single ticker drives the counter.
    CancelInvoke(kTick);
    tick();
    InvokeRepeating(kTick, 1, 1, [this] { tick(); });
}

void VerificationPanel::tick() {
    const double left = unlockAt_ - now();
    // A hair of float error must not leave "0 sec" up for another second.
    if (left <= 1e-6) return unlockSending();
    // Rounds up, so 29.3 seconds left shows 30 and 0.4 shows 1. Taking off the same hair first
    // keeps 5.0000001 at 5 instead of 6.
    Nodes::setText(Counter, waitText(static_cast<int>(std::ceil(left - 1e-6))));
}

void VerificationPanel::unlockSending() {
    CancelInvoke(kTick);
    unlockAt_ = 0;
    Nodes::setText(Counter, "");
    FormFields::setInteractable(Register, true);
    // Stays locked when no code was sent since the panel opened; Register is then the way to ask.
    FormFields::setInteractable(Resend, codeSent_);
}

void VerificationPanel::VerifyAction() {
    if (!codeSent_ || checking_) return;
    checking_ = true;
    FormFields::setInteractable(Verify, false);
    requests_.post(engine(), WebOperations::VERIFY_OTP(FormFields::text(Otp), std::to_string(recordID)),
                   {.networkError = [this](const std::string&) { checkEnded(); },
                    .completed = {},
                    .answer = [this](const WebAnswer& answer) { checkAnswered(answer); },
                    .unreadable = [this] { checkEnded(); }});
}

void VerificationPanel::checkAnswered(const WebAnswer& answer) {
    if (!answer.isOk()) {
        checkEnded();
        return FormFields::popup("Error", answer.message());
    }
    // Verify stays locked: this code is used up.
    checking_ = false;
    codeSent_ = false;
    // Raised after the flags are settled and before the panel is hidden. unlockAt_ is left alone,
    // so reopening soon still shows the wait.
    onVarificationDone.raise();
    node().setActive(false);
}

// A refused or failed check leaves the code in play, so the player can correct it and press Verify
// again.
void VerificationPanel::checkEnded() {
    checking_ = false;
    FormFields::setInteractable(Verify, codeSent_);
}

void VerificationPanel::ClosePanel() { node().setActive(false); }
