/*
 * Builds the profile's forms: name change, password change, code verification in two variants, and
 * the wallet totals. Each builder makes a card through FormCard, puts the form's component on the
 * modal, stores the created nodes in the component's members and returns the component. The
 * buttons call back into the component by reference, so it must live as long as they do. Labels
 * that the component fills later start with empty text.
 */
#include "account/ProfileFormsLayout.h"

#include "account/AccountPanel.h"
#include "account/ChangeName.h"
#include "account/ChangePasswordPanel.h"
#include "account/FormCard.h"
#include "account/MobileVerification.h"
#include "account/VerificationPanel.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

using engine::InputField;
using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kSideButton{150, FormCard::kFieldHeight};
// Input, gap and side button come to 344 + 10 + 150 = 504, which is what a card 600 wide leaves
// after 96 for the two margins. Change one of these and the others have to follow.
constexpr float kInputWidth = 344;

// An input with its button to the right of it, as the code forms place "Send" and "Verify".
Node& inputWithButton(Node& card, const std::string& name, const std::string& label, const std::string& placeholder,
                      float y, InputField::Content content, Node*& button, const std::string& buttonName,
                      const std::string& caption, std::function<void()> onClick, engine::Color tint) {
    // button refers to the caller's pointer and is filled before the return, so one call delivers
    // both nodes: the input as the result, the button through the parameter.
    Node& input = FormCard::field(card, name, label, placeholder, y, content, kInputWidth);
    // The button starts 24 below y, leaving the label's line free, and takes its height from
    // kFieldHeight to match the input.
    button = &Widgets::button(card, buttonName, caption, {FormCard::kMargin + kInputWidth + 10, y + 24}, kSideButton,
                              std::move(onClick), tint);
    return input;
}

// One line of the wallet totals: what it is on the left, the amount in rupees on the right.
Node& totalRow(Node& card, const std::string& name, const std::string& caption, float y, bool strong) {
    // strong marks the line that sums up the others: it gets the dark bar, and ink and rupee sign
    // change with it to stay readable.
    Node& row = Widgets::panel(card, name + "Row", {FormCard::kMargin, y}, {card.size.x - 2 * FormCard::kMargin, 64},
                               strong ? Palette::bar : Palette::field, Pictures::inset);
    const engine::Color ink = strong ? Palette::onDark : Palette::ink;
    Widgets::label(row, "Caption", caption, {20, 0}, {220, 64}, TypeScale::body, ink, Widgets::Align::Left);
    Widgets::label(row, "Rupee", "\u20b9", {row.size.x - 210, 0}, {30, 64}, TypeScale::lead,
                   strong ? Palette::gold : Palette::goldDeep);
    // The amount ends 20 short of the row's right edge, as the caption starts 20 in from the left.
    // The rupee sign has its own label just before it, so whoever sets the amount writes the
    // figure without the sign.
    Node& amount =
        Widgets::label(row, name, "", {row.size.x - 180, 0}, {160, 64}, TypeScale::lead, ink, Widgets::Align::Right);
    amount.text()->bold = true;
    return amount;
}

}  // namespace

ChangeName& ProfileFormsLayout::buildChangeName(Node& parent) {
    Node& modal = FormCard::build(parent, "ChangeNamePanel", {365, 190}, {550, 340}, "Change name");
    auto& form = modal.addComponent<ChangeName>();
    Node& card = FormCard::box(modal);
    form.NickName =
        &FormCard::field(card, "NickName", "NAME OTHER PLAYERS SEE", "Your name", 96, InputField::Content::Standard);
    // The limit acts while typing, so a longer name does not get as far as ChangeNameAction.
    form.NickName->inputField()->characterLimit = 40;
    // The confirming button is what FormCard::actions returns; the cancelling one is reachable
    // only through its callback.
    form.SaveBtn = &FormCard::actions(
        card, "SaveBtn", "Save", [&form] { form.ChangeNameAction(); }, "Cancel", [&form] { form.Close(); });
    return form;
}

ChangePasswordPanel& ProfileFormsLayout::buildChangePassword(Node& parent) {
    Node& modal = FormCard::build(parent, "ChangePasswordPanel", {365, 120}, {550, 480}, "Change password");
    auto& form = modal.addComponent<ChangePasswordPanel>();
    Node& card = FormCard::box(modal);
    // The three fields follow at steps of 90, from 90 to 270. Each uses the password content type,
    // so the repeated password is typed without being seen, and comparing the two is left to the
    // form.
    form.OldPassword = &FormCard::field(card, "OldPassword", "CURRENT PASSWORD", "Current password", 90,
                                        InputField::Content::Password);
    form.password =
        &FormCard::field(card, "Password", "NEW PASSWORD", "New password", 180, InputField::Content::Password);
    form.ConfirmPassword = &FormCard::field(card, "ConfirmPassword", "CONFIRM NEW PASSWORD", "New password again", 270,
                                            InputField::Content::Password);
    form.SaveBtn = &FormCard::actions(
        card, "SaveBtn", "Change", [&form] { form.ChangePasswordAction(); }, "Cancel", [&form] { form.Close(); });
    return form;
}

VerificationPanel& ProfileFormsLayout::buildVerification(Node& parent, const std::string& name,
                                                         const std::string& type) {
    // Only the exact text "Email" gives the e-mail variant; other values get the phone wording and
    // keyboard. The type goes to the panel unchanged, and the separate name lets both variants
    // stand under one parent.
    const bool email = type == "Email";
    Node& modal =
        FormCard::build(parent, name, {340, 100}, {600, 520}, email ? "Verify e-mail address" : "Verify mobile number");
    auto& panel = modal.addComponent<VerificationPanel>();
    panel.Type = type;
    Node& card = FormCard::box(modal);
    FormCard::line(card, "Hint",
                   email ? "We send a code to this address. Type it below to confirm the address is yours."
                         : "We text a code to this number. Type it below to confirm the number is yours.",
                   76);
    // panel.Register is passed as the slot for the button, so this one statement sets two members
    // of the panel.
    panel.MobileNumber = &inputWithButton(
        card, "MobileNumber", email ? "E-MAIL ADDRESS" : "MOBILE NUMBER", email ? "Your e-mail" : "10-digit number",
        146, email ? InputField::Content::Email : InputField::Content::Phone, panel.Register, "Register", "Send OTP",
        [&panel] { panel.RegisterAction(); }, Palette::accent);
    panel.Message = &Widgets::label(card, "Message", "", {FormCard::kMargin, 230}, {card.size.x - 96, 30},
                                    TypeScale::caption, Palette::secondary, Widgets::Align::Left);
    panel.Otp = &inputWithButton(
        card, "Otp", "CODE", "6-digit code", 262, InputField::Content::Number, panel.Verify, "Verify", "Verify",
        [&panel] { panel.VerifyAction(); }, Palette::primary);
    // The placeholder speaks of 6 digits, but up to 8 characters are accepted, the same limit as
    // in the OTP dialog.
    panel.Otp->inputField()->characterLimit = 8;
    panel.Counter = &Widgets::label(card, "Counter", "", {FormCard::kMargin, 356}, {kInputWidth, 52},
                                    TypeScale::caption + 2, Palette::inkSoft, Widgets::Align::Left);
    // Resend takes the column of the two side buttons and the line of Counter, so the wait and the
    // button that ends it read as one row. It ends at 406, and on a card 520 high Close starts at
    // 434.
    panel.Resend = &Widgets::button(
        card, "Resend", "Resend", {FormCard::kMargin + kInputWidth + 10, 356}, {kSideButton.x, 50},
        [&panel] { panel.resendAction(); }, Palette::secondary);
    Widgets::button(
        card, "CloseBtn", "Close", {(card.size.x - 200) / 2, card.size.y - 86}, {200, 58},
        [&panel] { panel.ClosePanel(); }, Palette::secondary);
    return panel;
}

MobileVerification& ProfileFormsLayout::buildMobileVerification(Node& parent) {
    Node& modal = FormCard::build(parent, "MobileCheckPanel", {340, 120}, {600, 460}, "Check a mobile number");
    auto& panel = modal.addComponent<MobileVerification>();
    Node& card = FormCard::box(modal);
    panel.MobileNumber = &inputWithButton(
        card, "MobileNumber", "MOBILE NUMBER", "10-digit number", 90, InputField::Content::Phone, panel.Register,
        "Register", "Send OTP", [&panel] { panel.RegisterAction(); }, Palette::accent);
    // MobileVerification has no member for this button because it does not lock it. The local
    // pointer only serves as the slot that inputWithButton fills.
    Node* verify = nullptr;
    panel.Otp = &inputWithButton(
        card, "Otp", "CODE", "6-digit code", 190, InputField::Content::Number, verify, "Verify", "Verify",
        [&panel] { panel.VerifyAction(); }, Palette::primary);
    // This component has no close method, so the callback hides the modal directly. That disables
    // the component, whose OnDisable then drops pending requests and keeps the wait.
    Widgets::button(
        card, "CloseBtn", "Close", {(card.size.x - 200) / 2, card.size.y - 86}, {200, 58},
        [&modal] { modal.setActive(false); }, Palette::secondary);
    return panel;
}

AccountPanel& ProfileFormsLayout::buildAccountPanel(Node& parent) {
    Node& modal = FormCard::build(parent, "AccountPanel", {365, 140}, {550, 440}, "Wallet");
    auto& panel = modal.addComponent<AccountPanel>();
    Node& card = FormCard::box(modal);
    // The first two rows are 12 apart (90 + 64 = 154, next at 166). The total follows after 26
    // (230 to 256), which sets the sum off from its parts.
    panel.Deposit = &totalRow(card, "Deposit", "Deposited", 90, false);
    panel.Withdraw = &totalRow(card, "Withdraw", "Withdrawable", 166, false);
    panel.Total = &totalRow(card, "Total", "Total balance", 256, true);
    // Centred by width: on a card 550 wide, (550 - 200) / 2 puts it at 175. With a height of 440
    // it starts at 354, clear of the total, which ends at 320.
    Widgets::button(
        card, "CloseBtn", "Close", {(card.size.x - 200) / 2, card.size.y - 86}, {200, 58}, [&panel] { panel.Close(); },
        Palette::secondary);
    return panel;
}
