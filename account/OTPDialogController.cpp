/*
 * Sends a code, counts down to a resend and checks what the player types. OnEnable calls SendOtp,
 * whose answer either starts the countdown through codeAnswered or offers a resend at once through
 * sendFailed. codeSent_ and checking_ together decide whether a tap on Verify is taken. Mobile
 * must hold the number or address before the dialog is shown, because showing it sends.
 */
#include "account/OTPDialogController.h"

#include "account/FormFields.h"
#include "account/WebOperations.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/MessageFields.h"

namespace {

constexpr const char* kCountdown = "otp-countdown";

std::string shownText(const engine::Node* node) { return node && node->text() ? node->text()->text : std::string(); }

}  // namespace

std::string OTPDialogController::counterText(int seconds) {
    return "You can resend OTP in " + std::to_string(seconds) + " sec";
}

void OTPDialogController::Start() {
    Nodes::setShown(Resendbtn, false);
    Nodes::setText(otpvalidationtext, "");
}

void OTPDialogController::OnEnable() {
    FormFields::clear(otpbox);
    Nodes::setText(Message, "");
    SendOtp();
}

void OTPDialogController::OnDisable() {
    // Hiding the dialog stops its countdown and drops the answers it waits for.
    CancelInvoke(kCountdown);
    // Sends and checks share requests_, so this drops both. checking_ is then cleared by hand,
    // because the answer that would clear it will not come.
    requests_.cancelAll();
    checking_ = false;
}

void OTPDialogController::SendOtp() {
    // A countdown left running would keep writing Counter and could show the resend button while
    // the new request is in flight.
    CancelInvoke(kCountdown);
    Nodes::setShown(Resendbtn, false);
    Nodes::setText(Counter, "");
    codeSent_ = false;
    FormFields::setInteractable(Verify, false);
    requests_.post(engine(), WebOperations::OTP_FOR_DIALOG(Type, shownText(Mobile)),
                   {.networkError = [this](const std::string&) { sendFailed(); },
                    .completed = {},
                    .answer = [this](const WebAnswer& answer) { codeAnswered(answer); },
                    .unreadable = [this] { sendFailed(); }});
}

void OTPDialogController::RsendOTP() {
    // Set before SendOtp, which leaves it alone; codeAnswered reads it to decide whether kResent
    // is shown.
    resending_ = true;
    SendOtp();
}

void OTPDialogController::codeAnswered(const WebAnswer& answer) {
    if (!answer.isOk()) {
        sendFailed();
        return FormFields::popup("Error", answer.message());
    }
    const auto record = MessageFields::parseInt32(MessageFields::textOf(answer.record()));
    if (!record) {
        sendFailed();
        throw std::runtime_error("the OTP record id is not a number");
    }
    recordID = *record;
    codeSent_ = true;
    // A check of the previous code may still be in flight when a resent one goes out. Verify then
    // stays locked until checkEnded finds codeSent_ true and opens it.
    FormFields::setInteractable(Verify, !checking_);
    if (resending_) Nodes::setText(Message, kResent);
    resending_ = false;
    secondsLeft_ = kResendWaitSeconds;
    Nodes::setText(Counter, counterText(secondsLeft_));
    // The first tick comes after one second and shows 29; the thirtieth shows 0, stops the timer
    // and brings up the resend button.
    InvokeRepeating(kCountdown, 1, 1, [this] { countDown(); });
}

void OTPDialogController::sendFailed() {
    // No code went out, so there is nothing to wait for: the player may ask again now.
    resending_ = false;
    Nodes::setText(Counter, "");
    Nodes::setShown(Resendbtn, true);
}

void OTPDialogController::countDown() {
    --secondsLeft_;
    Nodes::setText(Counter, counterText(secondsLeft_));
    if (secondsLeft_ > 0) return;
    CancelInvoke(kCountdown);
    Nodes::setShown(Resendbtn, true);
}

bool OTPDialogController::GetOTP() {
    otp = FormFields::text(otpbox);
    // "12345" counts 5 and is refused, "123456" passes. VerifyOTPAction sends the copy judged here
    // rather than reading the box again.
    const bool valid = FormFields::characters(otp) >= static_cast<std::size_t>(kMinimumCodeLength);
    Nodes::setText(otpvalidationtext, valid ? "" : kInvalid);
    return valid;
}

void OTPDialogController::VerifyOTPAction() {
    if (!codeSent_ || checking_) return;
    // A code too short to be one is caught here rather than spent on the server's attempt limit.
    if (!GetOTP()) return;
    checking_ = true;
    FormFields::setInteractable(Verify, false);
    requests_.post(engine(), WebOperations::VERIFY_OTP(otp, std::to_string(recordID)),
                   {.networkError = [this](const std::string&) { checkEnded(); },
                    .completed = {},
                    .answer = [this](const WebAnswer& answer) { checkAnswered(answer); },
                    .unreadable = [this] { checkEnded(); }});
}

void OTPDialogController::checkAnswered(const WebAnswer& answer) {
    if (!answer.isOk()) {
        checkEnded();
        return FormFields::popup("Error", answer.message());
    }
    // Both flags are settled before the event is raised, so a listener that calls VerifyOTPAction
    // again gets nowhere with the used code. The event is static: its listeners hear every dialog
    // of this class.
    checking_ = false;
    codeSent_ = false;
    onVerifyOTP.raise();
    CloseOTPDialog();
}

void OTPDialogController::checkEnded() {
    checking_ = false;
    // If a resend was started during the check, codeSent_ is false here and Verify stays locked
    // until the new code has gone out.
    FormFields::setInteractable(Verify, codeSent_);
}

void OTPDialogController::CloseOTPDialog() { Nodes::setShown(OTPDialog, false); }
