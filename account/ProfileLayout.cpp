/*
 * Builds the profile modal's node tree and wires it to its components. The modal is made first and
 * given its ProfilePanel, then the box is filled with the detail rows, the side column and the
 * close button, and the forms are added to the modal last. Each builder stores the nodes it makes
 * in the components' public pointers, which the components later use to fill, show and hide them.
 * Button handlers hold the component by reference, so a component has to live as long as the
 * buttons wired to it.
 */
#include "account/ProfileLayout.h"

#include <functional>
#include <string>

#include "account/AccountPanel.h"
#include "account/ChangeName.h"
#include "account/ChangePasswordPanel.h"
#include "account/FormCard.h"
#include "account/MobileVerification.h"
#include "account/PersonalProfile.h"
#include "account/PersonalProfileLayout.h"
#include "account/ProfileFormsLayout.h"
#include "account/ProfilePanel.h"
#include "account/UserProfile.h"
#include "account/VerificationPanel.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"

using engine::InputField;
using engine::Node;
using engine::Vec2;

namespace {

// All positions are in units of a 1280 by 720 canvas. Across the 940 wide box the rows run from 40
// to 580 and the side column from 610 to 900, which leaves the same margin of 40 on both edges.
constexpr Vec2 kBox{940, 600};
constexpr float kRowsX = 40;
constexpr Vec2 kRow{540, 92};
constexpr Vec2 kRowButton{130, 50};
constexpr float kSideX = 610;
constexpr float kSideWidth = 290;

// The two nodes of a row that callers still need: value receives the text, band is the parent for
// the row's buttons and marks.
struct Row {
    Node* value = nullptr;
    Node* band = nullptr;
};

// One detail of the account: its caption over its value, the row's buttons on the right.
Row detailRow(Node& card, const std::string& name, const std::string& caption, int index) {
    // Rows are 100 apart (92 high plus a gap of 8), so indexes 0 to 3 start at 96, 196, 296 and
    // 396 and the last ends at 488, above the close button at 516. Odd rows are cream.
    Node& band = Widgets::panel(card, name + "Row", {kRowsX, 96 + index * (kRow.y + 8)}, kRow,
                                index % 2 ? Palette::cream : Palette::field, Pictures::inset);
    FormCard::caption(band, "Caption", caption, {22, 12}, {300, 22});
    // Starts empty; ProfilePanel::updateUI writes the text. The label ends at x 374, just short of
    // the button at 390.
    Node& value =
        Widgets::label(band, "Value", "", {14, 36}, {360, 44}, TypeScale::lead - 2, Palette::ink, Widgets::Align::Left);
    value.text()->bold = true;
    return {&value, &band};
}

// Places the button at the right end of the row and centres it vertically: x is 540 - 130 - 20 =
// 390, y is (92 - 50) / 2 = 21.
Node& rowButton(Node& band, const std::string& name, const std::string& caption, std::function<void()> onClick,
                engine::Color tint) {
    return Widgets::button(band, name, caption, {kRow.x - kRowButton.x - 20, (kRow.y - kRowButton.y) / 2}, kRowButton,
                           std::move(onClick), tint);
}

// The mark of a checked detail, where its verify button would be.
Node& verifiedMark(Node& band, const std::string& name) {
    // Takes the x and width of rowButton, so mark and button occupy the same place. Both exist
    // from the start, and updateUI shows one of them at a time.
    Node& mark = Widgets::panel(band, name, {kRow.x - kRowButton.x - 20, (kRow.y - 40) / 2}, {kRowButton.x, 40},
                                Palette::primary, Pictures::pill);
    Widgets::label(mark, "Caption", "\u2713 Verified", {0, 0}, {kRowButton.x, 40}, TypeScale::caption, Palette::onDark)
        .text()
        ->bold = true;
    return mark;
}

// Makes the four rows and hands their nodes to the profile. Two buttons share the name
// "ChangeBtn"; their paths differ by the row, NameRow or PasswordRow.
void buildRows(Node& card, ProfilePanel& profile) {
    const Row name = detailRow(card, "Name", "NAME", 0);
    profile.Name = name.value;
    rowButton(
        *name.band, "ChangeBtn", "Change", [&profile] { profile.ShowChangeName(); }, Palette::secondary);

    const Row email = detailRow(card, "Email", "E-MAIL", 1);
    profile.Email = email.value;
    profile.EmailVerifiedBtn = &rowButton(
        *email.band, "EmailVerifiedBtn", "VERIFY", [&profile] { profile.ShowEmailVerificationPanel(); },
        Palette::accent);
    // The same node serves as button and as caption, so when updateUI switches the text between
    // VERIFY and ADD it changes the button itself. The mobile row does likewise.
    profile.EmailVerifyBtnText = profile.EmailVerifiedBtn;
    profile.VerifiedEmail = &verifiedMark(*email.band, "VerifiedEmail");

    const Row mobile = detailRow(card, "Mobile", "MOBILE", 2);
    profile.Mobile = mobile.value;
    profile.VerifyBtn = &rowButton(
        *mobile.band, "VerifyBtn", "VERIFY", [&profile] { profile.ShowVerificationPanel(); }, Palette::accent);
    profile.MobileVerifyBtnText = profile.VerifyBtn;
    profile.VerifiedMobile = &verifiedMark(*mobile.band, "VerifiedMobile");

    const Row password = detailRow(card, "Password", "PASSWORD", 3);
    profile.Password = password.value;
    // The other values start with a space; the mask does not, so it is moved in by one to line up.
    profile.Password->position.x += 8;
    rowButton(
        *password.band, "ChangeBtn", "Change", [&profile] { profile.changePasswordAction(); }, Palette::secondary);
}

// The amount box that the coin panel's "Add cash" opens over the side column.
void buildPurchase(Node& side, UserProfile& coins) {
    // Spans y 150 to 386 of the side column and so covers its three buttons, which lie between 158
    // and 372.
    Node& popUp = Modal::card(side, "PopUp", {0, 150}, {kSideWidth, 236});
    popUp.touchable = true;
    coins.PopUp = &popUp;
    FormCard::caption(popUp, "Caption", "AMOUNT IN RUPEES", {24, 18}, {240, 22});
    coins.coin = &Widgets::input(popUp, "coin", "e.g. 500", {20, 44}, InputField::Content::Number, {250, 56});
    // Nine digits give at most 999999999, which still fits a signed 32-bit integer; ten digits
    // might not.
    coins.coin->inputField()->characterLimit = 9;
    Widgets::button(
        popUp, "Proceed", "Pay", {20, 120}, {250, 56}, [&coins] { coins.Proceed(); }, Palette::accent);
    // Cancel runs the same handler as the "Add cash" button in buildSide.
    Widgets::linkButton(popUp, "Cancel", "Cancel", {85, 186}, {120, 36}, [&coins] { coins.OpenURL(); });
    // Restyles the link button for the light card: dark text, a shadow with zero alpha so that
    // none is drawn, and a faint black fill at 8 percent.
    if (Node* cancel = popUp.child("Cancel")) {
        cancel->text()->color = Palette::secondary;
        cancel->text()->shadow = engine::Color{0, 0, 0, 0};
        cancel->image()->tint = engine::Color{0, 0, 0, 0.08f};
    }
}

// The side column: the balance and chips of the coin panel, then the ways to the other pages.
void buildSide(Node& card, ProfilePanel& profile) {
    // The column starts at 96 like the first row, and 96 + 392 = 488 is where the last row ends.
    // Changing the row height or gap means changing this height too.
    Node& side = card.addChild("Side");
    side.position = {kSideX, 96};
    side.size = {kSideWidth, 392};
    // The coin panel's component sits on the side node, not on the modal, so it is found under
    // "Box/Side".
    auto& coins = side.addComponent<UserProfile>();

    Node& purse = Widgets::panel(side, "Purse", {0, 0}, {kSideWidth, 140}, Palette::bar, Pictures::inset);
    Widgets::label(purse, "Caption", "CASH BALANCE", {20, 14}, {250, 22}, TypeScale::caption - 2, Palette::onDarkMuted,
                   Widgets::Align::Left);
    Widgets::label(purse, "Rupee", "\u20b9", {20, 40}, {30, 50}, TypeScale::heading, Palette::gold,
                   Widgets::Align::Left);
    coins.coinText = &Widgets::label(purse, "coinText", "", {52, 40}, {218, 50}, TypeScale::heading, Palette::gold,
                                     Widgets::Align::Left);
    coins.coinText->text()->bold = true;
    Widgets::label(purse, "PracticeCaption", "PRACTICE CHIPS", {20, 98}, {150, 26}, TypeScale::caption - 2,
                   Palette::onDarkMuted, Widgets::Align::Left);
    coins.practicCoin = &Widgets::label(purse, "practicCoin", "", {170, 96}, {100, 30}, TypeScale::caption + 2,
                                        Palette::onDark, Widgets::Align::Right);

    // The three buttons are 58 high and 78 apart, leaving gaps of 20.
    Widgets::button(
        side, "AddCashBtn", "Add cash", {0, 158}, {kSideWidth, 58}, [&coins] { coins.OpenURL(); }, Palette::accent);
    Widgets::button(
        side, "WalletBtn", "Wallet", {0, 236}, {kSideWidth, 58}, [&profile] { profile.ShowAccountPanel(); },
        Palette::secondary);
    Widgets::button(
        side, "PersonalBtn", "Personal details", {0, 314}, {kSideWidth, 58},
        [&profile] { profile.ShowPersonalProfile(); }, Palette::secondary);
    // Built last because later siblings lie over earlier ones, and the amount box has to cover the
    // buttons.
    buildPurchase(side, coins);
}

// Keeps the forms as nodes, since ProfilePanel mostly just shows and hides them. They are children
// of the modal beside the box, so they can lie over it and disappear together with the modal.
void buildForms(Node& modal, ProfilePanel& profile) {
    profile.ChangeNamePanel = &ProfileFormsLayout::buildChangeName(modal).node();
    profile.ChangePasswordPanel = &ProfileFormsLayout::buildChangePassword(modal).node();
    // This pointer holds the VerificationPanel for the mobile number, despite sharing its name
    // with the class MobileVerification. The form of that class is the one built at the end, and
    // no pointer to it is kept here.
    profile.MobileVerification = &ProfileFormsLayout::buildVerification(modal, "MobileVerification", "Mobile").node();
    profile.EmailVerification = &ProfileFormsLayout::buildVerification(modal, "EmailVerification", "Email").node();
    profile.AccountPanel = &ProfileFormsLayout::buildAccountPanel(modal).node();
    profile.PersonalProfile = &PersonalProfileLayout::build(modal).node();
    ProfileFormsLayout::buildMobileVerification(modal);
}

}  // namespace

ProfilePanel& ProfileLayout::build(Node& canvas) {
    // Centres the box on the canvas: x is (1280 - 940) / 2 = 170 and y is (720 - 600) / 2 = 60.
    Node& modal =
        FormCard::build(canvas, "ProfilePanel", {(1280 - kBox.x) / 2, (720 - kBox.y) / 2}, kBox, "My profile");
    auto& profile = modal.addComponent<ProfilePanel>();
    Node& card = FormCard::box(modal);
    buildRows(card, profile);
    buildSide(card, profile);
    Widgets::button(
        card, "CloseBtn", "Close", {(kBox.x - 220) / 2, kBox.y - 84}, {220, 58}, [&profile] { profile.ClosePanel(); },
        Palette::secondary);
    // Comes after the box is filled; the forms take the modal as parent, not the card.
    buildForms(modal, profile);
    return profile;
}
