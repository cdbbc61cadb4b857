/*
 * Builds the two password recovery modals and links them to each other. Both hang directly under
 * the canvas, not one inside the other, so either can be hidden while the other shows. The
 * forgotten-password component is returned, and the reset panel is reached through its ResetPanel
 * pointer.
 */
#include "account/RecoveryLayout.h"

#include "account/ForgetPassword.h"
#include "account/FormCard.h"
#include "account/ResetPassword.h"
#include "engine/Node.h"

using engine::InputField;
using engine::Node;

namespace {

ResetPassword& buildReset(Node& canvas) {
    // Centred on a 1280 by 720 canvas: (1280 - 600) / 2 = 340 and (720 - 520) / 2 = 100. The three
    // fields below sit 90 apart, at 150, 240 and 330.
    Node& modal = FormCard::build(canvas, "ResetPasswordPanel", {340, 100}, {600, 520}, "Reset password");
    auto& reset = modal.addComponent<ResetPassword>();
    Node& card = FormCard::box(modal);
    FormCard::line(card, "Message", "Type the code we texted to your mobile number, then choose a new password.", 80);
    reset.Otp = &FormCard::field(card, "Otp", "CODE", "6-digit code", 150, InputField::Content::Number);
    reset.newpassword =
        &FormCard::field(card, "NewPassword", "NEW PASSWORD", "New password", 240, InputField::Content::Password);
    reset.Confpassword = &FormCard::field(card, "ConfPassword", "CONFIRM PASSWORD", "New password again", 330,
                                          InputField::Content::Password);
    reset.SendBtn = &FormCard::actions(
        card, "SendBtn", "Change", [&reset] { reset.SendAction(); }, "Cancel", [&reset] { reset.CloseAction(); });
    return reset;
}

}  // namespace

Pellora::ForgetPassword& RecoveryLayout::build(Node& canvas) {
    // Shorter than the reset panel because it has two fields, and centred the same way: (720 -
    // 440) / 2 = 140.
    Node& modal = FormCard::build(canvas, "ForgetPasswordPanel", {340, 140}, {600, 440}, "Forgot password");
    auto& recovery = modal.addComponent<Pellora::ForgetPassword>();
    Node& card = FormCard::box(modal);
    FormCard::line(card, "Message",
                   "Give the e-mail address and mobile number of your account. We will text a code to that mobile.",
                   80);
    recovery.email = &FormCard::field(card, "Email", "E-MAIL", "Registered e-mail", 150, InputField::Content::Email);
    recovery.mobile =
        &FormCard::field(card, "Mobile", "MOBILE NUMBER", "Registered mobile number", 240, InputField::Content::Phone);
    recovery.SendBtn = &FormCard::actions(
        card, "SendBtn", "Send code", [&recovery] { recovery.Send(); }, "Cancel",
        [&recovery] { recovery.CloseAction(); });

    ResetPassword& reset = buildReset(canvas);
    // The links run both ways: ResetPanel leads on to the code form, and ForgetPanel is where
    // ResetPassword::backToDetails returns the player.
    reset.ForgetPanel = &modal;
    recovery.ResetPanel = &reset.node();
    return recovery;
}
