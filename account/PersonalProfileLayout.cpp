/*
 * Lays out the personal details card and connects its controls to a PersonalProfile component on
 * the modal. Rows are placed by number through rowY, and each input uses the row number of the
 * text it replaces, so the two overlap exactly. Which of them is visible is left to
 * PersonalProfile. The callbacks hold references to the component and to the Edit switches, which
 * must therefore outlive the buttons.
 */
#include "account/PersonalProfileLayout.h"

#include <string>

#include "account/Edit.h"
#include "account/FormCard.h"
#include "account/PersonalProfile.h"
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

constexpr float kRowTop = 96;
constexpr float kRowStep = 58;
constexpr float kValueX = 230;
// A value spans x 230 to 660. An entry splits that span: 360 for the input, a gap of 10 and 60 for
// the tick, with the pencil outside it from 672.
constexpr Vec2 kValueSize{430, 48};

// Row 0 starts at 96 and row 6, the last detail, at 96 + 6 * 58 = 444.
float rowY(int row) { return kRowTop + row * kRowStep; }

// A detail's caption and its value text; the row's band alternates so the eye follows it across.
Node& detailRow(Node& card, int row, const std::string& name, const std::string& caption) {
    // The band begins 4 above the row and is 56 high, so with a step of 58 a gap of 2 remains: row
    // 0 covers 92 to 148 and row 1 starts at 150.
    const float y = rowY(row);
    Widgets::panel(card, name + "Row", {FormCard::kMargin - 12, y - 4}, {card.size.x - 2 * FormCard::kMargin + 24, 56},
                   row % 2 ? Palette::cream : Palette::field, Pictures::inset);
    FormCard::caption(card, name + "Caption", caption, {FormCard::kMargin + 4, y}, {170, kValueSize.y});
    Node& value =
        Widgets::label(card, name, "", {kValueX, y}, kValueSize, TypeScale::body, Palette::ink, Widgets::Align::Left);
    return value;
}

// Shares its x and y with the value label of the same row. Only the width can differ, which
// entryRow uses to make room for the tick.
Node& rowInput(Node& card, int row, const std::string& name, const std::string& placeholder,
               InputField::Content content, float width = kValueSize.x) {
    return Widgets::input(card, name, placeholder, {kValueX, rowY(row)}, content, {width, kValueSize.y});
}

// A row whose value opens an entry in place: the pencil shows it, the tick checks it.
Edit& entryRow(Node& card, int row, Node& value, const std::string& name, const std::string& placeholder,
               InputField::Content content, Node*& entry, const std::function<bool()>& check) {
    // The switch gets a node of its own, so each row can carry a separate Edit component.
    Node& holder = card.addChild(name + "Edit");
    auto& edit = holder.addComponent<Edit>();
    // entry refers to the caller's member, which is filled here. The check reads that member only
    // when the tick is tapped, so it finds the finished input.
    entry = &rowInput(card, row, name, placeholder, content, kValueSize.x - 70);
    Node& save = Widgets::button(card, name + "Save", "\u2713", {kValueX + kValueSize.x - 60, rowY(row)}, {60, 48}, {},
                                 Palette::primary);
    // check is captured by copy: the parameter is a reference to a function object made for the
    // call, which is gone once entryRow returns. When the check fails, Save is not called, so the
    // entry stays open beside the error.
    save.button()->onClick.add([&edit, check] {
        if (check()) edit.Save();
    });
    Widgets::button(
        card, name + "Pencil", "\u270e", {kValueX + kValueSize.x + 12, rowY(row)}, {56, 48},
        [&edit] { edit.EditDetails(); }, Palette::secondary);
    // These are set once all three nodes exist. The two callbacks above need them only at the
    // first tap, well after this.
    edit.text = &value;
    edit.input = entry;
    edit.save = &save;
    return edit;
}

void genderInputs(Node& card, PersonalProfile& details) {
    // Both buttons hang under one node, so PersonalProfile::editing can show or hide the choice in
    // one step. Their positions are relative to it: 0 to 150 and 164 to 314. They start in the
    // secondary colour until showGender lights one.
    Node& holder = card.addChild("Inputgender");
    holder.position = {kValueX, rowY(6)};
    holder.size = {kValueSize.x, kValueSize.y};
    details.Inputgender = &holder;
    details.MaleBtn = &Widgets::button(
        holder, "Male", "Male", {0, 0}, {150, 48}, [&details] { details.Toggle("Male"); }, Palette::secondary);
    details.FemaleBtn = &Widgets::button(
        holder, "Female", "Female", {164, 0}, {150, 48}, [&details] { details.Toggle("Female"); }, Palette::secondary);
}

void avatar(Node& card, PersonalProfile& details) {
    Node& ring = Widgets::icon(card, "Avatar", {card.size.x - 126, 16}, {76, 76}, Pictures::dot, Palette::avatarRing);
    // A face of 64 set in by 6 leaves an even rim of 6 inside the 76 ring.
    Widgets::icon(ring, "Face", {6, 6}, {64, 64}, Pictures::dot, Palette::avatar);
    Widgets::label(ring, "Glyph", "\u263a", {0, 0}, {76, 76}, TypeScale::title, Palette::avatarInk);
    // The badge runs from 50 to 84 and so overhangs the ring's lower corner by 8.
    details.avtarchange = &Widgets::button(ring, "avtarchange", "\u270e", {50, 50}, {34, 34}, {}, Palette::accent);
}

}  // namespace

PersonalProfile& PersonalProfileLayout::build(Node& parent) {
    Node& card = Modal::build(parent, "PersonalProfile", {215, 40}, {850, 640});
    // Modal::build hands back the card, but the component belongs on its parent: closePanel
    // deactivates the component's own node, and that has to take the whole modal with it.
    Node& modal = *card.parent();
    auto& details = modal.addComponent<PersonalProfile>();
    Widgets::label(card, "Title", "Personal details", {FormCard::kMargin, 20}, {500, 50}, TypeScale::heading,
                   Palette::ink, Widgets::Align::Left)
        .text()
        ->bold = true;
    FormCard::caption(card, "Kept", "KEPT ON THIS DEVICE", {FormCard::kMargin + 2, 66}, {400, 22});
    avatar(card, details);

    details.Email = &detailRow(card, 0, "Email", "E-MAIL");
    details.Name = &detailRow(card, 1, "Name", "USER NAME");
    details.FullName = &detailRow(card, 2, "FullName", "FULL NAME");
    details.Mobile = &detailRow(card, 3, "Mobile", "MOBILE");
    details.State = &detailRow(card, 4, "State", "STATE");
    details.Dob = &detailRow(card, 5, "Dob", "DATE OF BIRTH");
    details.Gender = &detailRow(card, 6, "Gender", "GENDER");

    // The row numbers here must follow those of the texts above: 2 for the full name, 4 for the
    // state, 5 for the date of birth, and 6 inside genderInputs.
    details.InputName = &rowInput(card, 2, "InputName", "Full name", InputField::Content::Standard);
    details.Inputaddress = &rowInput(card, 4, "Inputaddress", "State", InputField::Content::Standard);
    details.InputDob = &rowInput(card, 5, "InputDob", "DD/MM/YYYY", InputField::Content::Standard);
    genderInputs(card, details);
    details.UserNameEdit =
        &entryRow(card, 1, *details.Name, "UserNameEntry", "User name", InputField::Content::Standard,
                  details.UserNameEntry, [&details] { return details.ValidateUserName(); });
    details.MobileEdit =
        &entryRow(card, 3, *details.Mobile, "MobileEntry", "10-digit number", InputField::Content::Phone,
                  details.MobileEntry, [&details] { return details.ValidateMobile(); });
    // rowY(7) is 502, one step past the last detail, so the message at 500 sits just under the
    // gender band, which ends at 496.
    details.ErrorMsg = &Widgets::label(card, "ErrorMsg", "", {FormCard::kMargin, rowY(7) - 2}, {card.size.x - 96, 28},
                                       TypeScale::caption, Palette::danger);
    details.ErrorMsg->setActive(false);

    // On a card 640 high this gives 560, below the error line, which ends at 528.
    const float y = card.size.y - 80;
    // Edit and Save share one place, and PersonalProfile shows one at a time. With Close beside
    // them the pair takes 200 + 40 + 200 = 440, which is centred on a width of 850 from x = 205.
    details.EditBtn = &Widgets::button(
        card, "EditBtn", "Edit", {205, y}, {200, 58}, [&details] { details.Edit(); }, Palette::accent);
    details.Save = &Widgets::button(
        card, "Save", "Save", {205, y}, {200, 58}, [&details] { details.SaveDetails(); }, Palette::primary);
    Widgets::button(
        card, "CloseBtn", "Close", {445, y}, {200, 58}, [&details] { details.closePanel(); }, Palette::secondary);
    return details;
}
