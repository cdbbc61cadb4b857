/*
 * Builds the OTP card and wires it to an OTPDialogController placed on the modal, so that hiding
 * the modal also disables the controller. The other empty labels are filled by the controller, but
 * Mobile is only read by it, so the caller has to fill that one before showing the dialog. The
 * callbacks keep a reference to the controller, which must live as long as they can fire.
 */
#include "account/OTPDialogLayout.h"

#include "account/FormCard.h"
#include "account/OTPDialogController.h"
#include "chrome/Palette.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

using engine::InputField;
using engine::Node;

OTPDialogController& OTPDialogLayout::build(Node& canvas, const std::string& type) {
    // Only the exact text "Email" selects the e-mail wording; the type itself is passed on
    // unchanged for the request.
    const bool mobile = type != "Email";
    Node& modal = FormCard::build(canvas, "OTPDialog", {340, 110}, {600, 500},
                                  mobile ? "Verify your mobile" : "Verify your e-mail");
    auto& dialog = modal.addComponent<OTPDialogController>();
    dialog.Type = type;
    dialog.OTPDialog = &modal;
    Node& card = FormCard::box(modal);
    const float across = card.size.x - 2 * FormCard::kMargin;

    FormCard::line(card, "Sent", mobile ? "Type the code we sent to" : "Type the code we sent to the address", 80, 34);
    dialog.Mobile =
        &Widgets::label(card, "Mobile", "", {FormCard::kMargin, 114}, {across, 40}, TypeScale::lead, Palette::ink);
    dialog.Mobile->text()->bold = true;
    // The box is set in by 90 on both sides, hence 180 off the width.
    dialog.otpbox = &Widgets::input(card, "otpbox", "6-digit code", {FormCard::kMargin + 90, 172},
                                    InputField::Content::Number, {across - 180, FormCard::kFieldHeight});
    // Up to 8 characters can be typed, while GetOTP accepts 6 or more.
    dialog.otpbox->inputField()->characterLimit = 8;
    // Leaving the box already runs the length check, so the hint can appear before Verify is
    // tapped.
    dialog.otpbox->inputField()->onEndEdit.add([&dialog](const std::string&) { dialog.GetOTP(); });
    dialog.otpvalidationtext = &Widgets::label(card, "otpvalidationtext", "", {FormCard::kMargin, 234}, {across, 28},
                                               TypeScale::caption, Palette::danger);
    dialog.Message = &Widgets::label(card, "Message", "", {FormCard::kMargin, 266}, {across, 28}, TypeScale::caption,
                                     Palette::secondary);
    dialog.Counter = &Widgets::label(card, "Counter", "", {FormCard::kMargin, 300}, {across, 34},
                                     TypeScale::caption + 2, Palette::inkSoft);
    dialog.Resendbtn = &Widgets::button(
        card, "Resendbtn", "Resend OTP", {(card.size.x - 220) / 2, 344}, {220, 52}, [&dialog] { dialog.RsendOTP(); },
        Palette::accent);
    dialog.Verify = &FormCard::actions(
        card, "Verify", "Verify", [&dialog] { dialog.VerifyOTPAction(); }, "Close",
        [&dialog] { dialog.CloseOTPDialog(); });
    return dialog;
}
