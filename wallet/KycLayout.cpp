/*
 * Builds the four wallet panels in code and ties each to the component that runs it. A builder
 * takes the box that Modal::build returns, adds the component to the box's parent, fills the box
 * with widgets and stores in the component's fields the nodes it will need later. Button handlers
 * hold the component or the canvas by reference, so both must outlive the buttons. The faces of a
 * verification step lie on one spot and take turns being active. KycLayout::build makes the panels
 * and then hooks up the account panel, which must be on the canvas by then.
 */
#include "wallet/KycLayout.h"

#include <functional>
#include <string>

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "wallet/BankUpdate.h"
#include "wallet/KYCController.h"
#include "wallet/KYCManager.h"
#include "wallet/KycInformation.h"
#include "wallet/WalletCardKit.h"

using engine::Color;
using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;
using Content = engine::InputField::Content;
using Kit = WalletCardKit;

namespace {

// The verification screen's card and its three steps side by side.
constexpr Vec2 kVerifyBox{40, 30};
// With kVerifyBox this leaves equal margins in a 1280 by 720 space: 40 + 1200 + 40 and 30 + 660 +
// 30. The boxes of the other three panels are centred by the same sum, so a new size needs a new
// position.
constexpr Vec2 kVerifySize{1200, 660};
constexpr float kStepTop = 136;
// Three steps fill the width: they start at x = 24, 412 and 800, and the last ends at 1172 of
// 1200. With kStepTop they end at y = 548, just above the Error line at 558.
constexpr Vec2 kStepSize{372, 412};
constexpr float kStepGap = 16;
// Where a step's panels replace one another.
constexpr Vec2 kFacePosition{14, 108};
// Leaves 14 units at the left, right and bottom of a step: 14 + 344 + 14 = 372 and 108 + 290 + 14
// = 412. The 108 on top is room for the number, title and line that step() puts there.
constexpr Vec2 kFaceSize{344, 290};

Node& body(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
           engine::Color ink = Palette::inkSoft, Align align = Align::Center) {
    return Widgets::label(parent, name, text, position, size, TypeScale::body, ink, align);
}

// A value of a verified display: a caption over the value.
Node& value(Node& face, const std::string& name, const std::string& caption, float y) {
    // The caption takes 22 units and the value 36, so a value placed at y = 62 ends at 120 and the
    // next can start at 132.
    Kit::caption(face, name + "Caption", caption, {10, y}, {324, 22});
    Node& text = Widgets::label(face, name, "", {10, y + 22}, {324, 36}, TypeScale::lead, Palette::ink, Align::Left);
    text.text()->bold = true;
    return text;
}

// The index counts from 0 while the badge shows index + 1. The child names Number, Title and Line
// are the ones the step builders pass to Kit::raiseHeading, so rename them in both places.
Node& step(Node& box, const std::string& name, int index, const std::string& title, const std::string& line) {
    const float x = 24 + index * (kStepSize.x + kStepGap);
    Node& section = Kit::section(box, name, {x, kStepTop}, kStepSize);
    Kit::badge(section, "Number", std::to_string(index + 1), {18, 22}, 48);
    Kit::heading(section, "Title", title, {80, 16}, {276, 36});
    Kit::caption(section, "Line", line, {80, 52}, {276, 48});
    return section;
}

// A line about the step and the button that opens its input panel.
Node& requestEntry(Node& section, const std::string& name, const std::string& line, const std::string& caption,
                   std::function<void()> onClick) {
    // Unlike inputPanel and verifiedDisplay, this face is left active, so it is what a step shows
    // first unless its builder hides it.
    Node& face = Kit::face(section, name, kFacePosition, kFaceSize);
    body(face, "Line", line, {10, 24}, {324, 100});
    Widgets::button(face, "Button", caption, {52, 156}, {240, 60}, std::move(onClick), Palette::accent);
    return face;
}

Node& inputPanel(Node& section, const std::string& name) {
    Node& face = Kit::face(section, name, kFacePosition, kFaceSize);
    face.setActive(false);
    return face;
}

Node& submit(Node& face, const std::string& caption, float y, std::function<void()> onClick) {
    return Widgets::button(face, "Submit", caption, {52, y}, {240, 56}, std::move(onClick), Palette::primary);
}

// The mark sits at the top of the face, which is why values begin at y = 62. Hidden from the
// start, like an input panel; showing it is left to the component.
Node& verifiedDisplay(Node& section, const std::string& name) {
    Node& face = Kit::face(section, name, kFacePosition, kFaceSize);
    Kit::verified(face, "Verified", {10, 4});
    face.setActive(false);
    return face;
}

void buildPanStep(Node& box, KYCManager& kyc) {
    Node& section = step(box, "PanStep", 0, "PAN card", "Your permanent account number, as the tax records hold it.");
    kyc.PANRequest = &requestEntry(section, "PANRequest", "We check your PAN with the verification service at once.",
                                   "Verify PAN", [&kyc] { kyc.ClickOnPanVerification(); });
    Node& input = inputPanel(section, "PanPanel");
    kyc.PanPanel = &input;
    kyc.PanNumber = &Kit::field(input, "PanNumber", "PAN", "ABCDE1234F", {10, 30}, 324, Content::Standard);
    // Caps typing at the length of a PAN, ten characters as in ABCDE1234F. It sets no minimum, so
    // a shorter entry can still be submitted.
    kyc.PanNumber->inputField()->characterLimit = 10;
    Kit::caption(input, "Hint", "Ten letters and digits, as printed on the card.", {10, 116}, {324, 24});
    submit(input, "Check PAN", 170, [&kyc] { kyc.SubmitPanNumberVerification(); });
    Node& done = verifiedDisplay(section, "VerificationPanPanel");
    kyc.VerificationPanPanel = &done;
    kyc.V_PAN = &value(done, "V_PAN", "PAN", 62);
    kyc.V_P_NAME = &value(done, "V_P_NAME", "Name on the PAN", 132);
    Kit::raiseHeading(section, {"Number", "Title", "Line"});
}

void buildAadharOtp(Node& section, KYCManager& kyc) {
    Node& otp = inputPanel(section, "AadharOTPPanel");
    kyc.AadharOTPPanel = &otp;
    Kit::field(otp, "AadharOTP", "One-time password", "6 digits", {10, 30}, 324, Content::Number);
    Kit::link(otp, "HideOTP", "Close", {112, 190}, {120, 40}, [&kyc] { kyc.HideOTP(); });
}

void buildAadharStep(Node& box, KYCManager& kyc) {
    Node& section = step(box, "AadharStep", 1, "Aadhaar", "Your 12-digit Aadhaar number.");
    kyc.AdharRequest = &requestEntry(section, "AdharRequest", "Your Aadhaar number is checked as soon as you send it.",
                                     "Verify Aadhaar", [&kyc] { kyc.ClickOnAadharVerification(); });
    Node& input = inputPanel(section, "AadharPanel");
    kyc.AadharPanel = &input;
    kyc.AadharNumber =
        &Kit::field(input, "AadharNumber", "Aadhaar number", "12 digits", {10, 30}, 324, Content::Number);
    // Twelve digits, with room for the spaces the card prints between groups of four.
    kyc.AadharNumber->inputField()->characterLimit = 14;
    Kit::caption(input, "Hint", "It is kept under the name on your PAN.", {10, 116}, {324, 24});
    submit(input, "Check Aadhaar", 170, [&kyc] { kyc.SubmitAadharNumberForVerification(); });
    buildAadharOtp(section, kyc);
    Node& done = verifiedDisplay(section, "VerificationAADharPanel");
    kyc.VerificationAADharPanel = &done;
    kyc.A_Number = &value(done, "A_Number", "Aadhaar number", 62);
    kyc.A_Name = &value(done, "A_Name", "Name", 132);
    // A bare caption line, not a value() pair, so the date appears without a label unless the text
    // written to A_DOB brings one. It starts at 202, below the name value that ends at 132 + 22 +
    // 36 = 190.
    kyc.A_DOB = &Kit::caption(done, "A_DOB", "", {10, 202}, {324, 28});
    Kit::raiseHeading(section, {"Number", "Title", "Line"});
}

// BankLocked is the one face of this step left active: the player sees the waiting text until kyc
// swaps it for another face.
void buildBankStep(Node& box, KYCManager& kyc) {
    Node& section = step(box, "BankStep", 2, "Bank account", "Where your withdrawals go.");
    Node& locked = Kit::face(section, "BankLocked", kFacePosition, kFaceSize);
    kyc.BankLocked = &locked;
    Widgets::panel(locked, "Well", {10, 20}, {324, 150}, Palette::cream, Pictures::inset);
    body(locked, "Line", "Your bank account is added once your PAN and Aadhaar are verified.", {26, 34}, {292, 120});
    Node& request = requestEntry(section, "BankRequest", "Add the bank account in your own name.", "Verify bank",
                                 [&kyc] { kyc.ClickOnBankVerificationPanel(); });
    kyc.BankRequest = &request;
    // requestEntry leaves its face active, which would put the button over the locked text before
    // PAN and Aadhaar are done.
    request.setActive(false);
    Node& input = inputPanel(section, "BankPanel");
    kyc.BankPanel = &input;
    // The first field starts 14 above the face to make room for three. They follow at steps of 76
    // (-14, 62, 138), and the submit button ends at 218 + 56 = 274 of 290. In the section the
    // first field begins at 108 - 14 = 94, while the Line caption reaches down to 52 + 48 = 100.
    kyc.AccountName = &Kit::field(input, "AccountName", "Account holder", "Name as the bank holds it", {10, -14}, 324,
                                  Content::Standard);
    kyc.AccountNumber =
        &Kit::field(input, "AccountNumber", "Account number", "Account number", {10, 62}, 324, Content::Number);
    kyc.IFSC = &Kit::field(input, "IFSC", "IFSC code", "e.g. SBIN0001234", {10, 138}, 324, Content::Standard);
    kyc.IFSC->inputField()->characterLimit = 11;
    submit(input, "Check account", 218, [&kyc] { kyc.SubmitBankForVerification(); });
    Node& done = verifiedDisplay(section, "VerificationBanlPanel");
    kyc.VerificationBanlPanel = &done;
    kyc.B_Name = &value(done, "B_Name", "Account holder", 62);
    kyc.B_BankName = &value(done, "B_BankName", "Account number", 132);
    // The heading is raised once the faces are there, since the first bank field overlaps the
    // lowest 6 units of the Line caption; a face added afterwards would come out on top of it.
    Kit::raiseHeading(section, {"Number", "Title", "Line"});
}

void buildLoading(Node& box, KYCManager& kyc) {
    // A veil of the card's own shape over the steps; the heading is raised over it, so the way back stays
    // open while a check runs.
    Node& loading = Widgets::panel(box, "Loading", {0, 0}, kVerifySize,
                                   Color{Palette::cream.r, Palette::cream.g, Palette::cream.b, 0.82f}, Pictures::panel);
    loading.touchable = true;  // no second tap while a check runs
    Node& card = Modal::card(loading, "Card", {470, 260}, {260, 160});
    Widgets::spinner(card, "Spinner", {98, 24}, 64).image()->tint = Palette::secondary;
    body(card, "Text", "Checking\u2026", {20, 100}, {220, 36}, Palette::ink);
    kyc.Loading = &loading;
    loading.setActive(false);
}

Node& buildVerification(Node& canvas) {
    Node& box = Modal::build(canvas, KycLayout::kVerificationPanel, kVerifyBox, kVerifySize);
    // Modal::build hands back the inner box. The component goes on its parent, the panel node that
    // KycLayout::show activates, and must be added before the steps are built, because they store
    // their nodes in it.
    Node& panel = *box.parent();
    auto& kyc = panel.addComponent<KYCManager>();
    Kit::link(box, "BackBtn", "\u2039 Back", {20, 22}, {130, 44}, [&kyc] { kyc.backbuttonAction(); });
    Modal::title(box, "Verify your account", {300, 16}, {600, 52});
    Kit::caption(box, "Subtitle", "Withdrawals are paid only to a verified player's own bank account.", {200, 70},
                 {800, 30})
        .text()
        ->alignment = Align::Center;
    // This button and the next lay another panel over this one without hiding it, so the
    // verification screen is still there underneath when that panel closes.
    Widgets::button(
        box, "DocumentsBtn", "Documents", {948, 22}, {176, 48},
        [&canvas] { KycLayout::show(canvas, KycLayout::kDocumentsPanel); }, Palette::secondary);
    Widgets::button(
        box, "InfoBtn", "?", {1132, 22}, {48, 48}, [&canvas] { KycLayout::show(canvas, KycLayout::kInformationPanel); },
        Palette::royal);
    buildPanStep(box, kyc);
    buildAadharStep(box, kyc);
    buildBankStep(box, kyc);
    kyc.Error = &Widgets::label(box, "Error", "", {24, 558}, {1152, 36}, TypeScale::body, Palette::danger);
    Kit::caption(box, "Footer",
                 "Each detail is checked by the verification service when you send it and then kept with your account.",
                 {24, 604}, {1152, 30})
        .text()
        ->alignment = Align::Center;
    buildLoading(box, kyc);
    // Has to follow buildLoading: each call moves a node to the end of the siblings, over the veil
    // added just before. The two buttons on the right are raised too, so the documents and
    // information panels also stay reachable during a check. A name without a node is skipped.
    for (const char* heading : {"BackBtn", "Title", "Subtitle", "DocumentsBtn", "InfoBtn"})
        if (Node* node = box.child(heading)) node->setAsLastSibling();
    return panel;
}

// One document of the documents screen: its picture in a frame, its state and its upload button.
struct DocumentParts {
    Node* holder;
    Node* placeholder;
    Node* verified;
    Node* upload;
    Node* waiting;
};

DocumentParts document(Node& box, const std::string& name, float x, const std::string& title, const std::string& line,
                       std::function<void()> onUpload) {
    Node& section = Kit::section(box, name, {x, 124}, {452, 424});
    Kit::heading(section, "Title", title, {22, 14}, {408, 36});
    Kit::caption(section, "Line", line, {22, 50}, {408, 26});
    Node& frame = Widgets::panel(section, "Frame", {22, 86}, {408, 236}, Palette::cream, Pictures::inset);
    Node& empty = Kit::caption(frame, "Empty", "No picture yet", {0, 0}, {408, 236});
    empty.text()->alignment = Align::Center;
    Node& holder = frame.addChild("Picture");
    holder.size = frame.size;
    // Alpha 0 keeps the blank image invisible, so the caption beneath it can be read until a
    // picture is put in and the tint is made opaque.
    holder.addImage().tint = Color{1, 1, 1, 0};
    DocumentParts parts{&holder, &empty, nullptr, nullptr, nullptr};
    // The state sits on the button's line: a verified mark, or the waiting pill beside the button.
    parts.verified = &Kit::verified(section, "Verified", {22, 371});
    // The verified mark and this pill share one spot, so they are alternatives. The pill ends at
    // 222 and the button starts at 236, and both are centred on y = 389: 371 + 18 and 364 + 25.
    Node& waiting = Widgets::panel(section, "Waiting", {22, 371}, {200, 36}, Palette::goldDeep, Pictures::pill);
    Widgets::label(waiting, "Text", "Waiting for review", {0, 0}, {200, 36}, TypeScale::caption, Palette::onDark)
        .text()
        ->bold = true;
    parts.waiting = &waiting;
    parts.upload = &Widgets::button(section, "Upload", "Upload photo", {236, 364}, {194, 50}, std::move(onUpload),
                                    Palette::accent);
    return parts;
}

Node& buildDocuments(Node& canvas) {
    Node& box = Modal::build(canvas, KycLayout::kDocumentsPanel, {140, 50}, {1000, 620});
    Node& panel = *box.parent();
    auto& documents = panel.addComponent<KYCController>();
    Kit::link(box, "BackBtn", "\u2039 Back", {20, 22}, {130, 44}, [&documents] { documents.Close(); });
    Modal::title(box, "Your documents", {250, 16}, {500, 52});
    Kit::caption(box, "Subtitle", "A clear photo of each. We review them and mark them verified.", {150, 70}, {700, 30})
        .text()
        ->alignment = Align::Center;
    const DocumentParts identity = document(box, "Identity", 32, "Identity document", "Your PAN card or Aadhaar card",
                                            [&documents] { documents.SelectPAN(); });
    // Both document() calls return the same set of nodes; these go into the controller's fields
    // for the identity document, the later ones into those for the bank document. Mixing them up
    // would show one document's state under the other.
    documents.pan = identity.holder;
    documents.PanPlaceholder = identity.placeholder;
    documents.iCard_veridication = identity.verified;
    documents.UploadID = identity.upload;
    documents.IDMessage = identity.waiting;
    const DocumentParts bank =
        document(box, "BankDocument", 516, "Bank document", "A cancelled cheque or your passbook's first page",
                 [&documents] { documents.SelectBANK(); });
    documents.bank = bank.holder;
    documents.BankPlaceholder = bank.placeholder;
    documents.bank_verification = bank.verified;
    documents.UploadBank = bank.upload;
    documents.BankMessage = bank.waiting;
    Kit::caption(box, "Footer", "Pictures are sent as PNG, at most 500 pixels on their longer side.", {32, 566},
                 {936, 30})
        .text()
        ->alignment = Align::Center;
    return panel;
}

Node& buildBankDetails(Node& canvas) {
    Node& box = Modal::build(canvas, KycLayout::kBankDetailsPanel, {340, 44}, {600, 632});
    Node& panel = *box.parent();
    auto& form = panel.addComponent<Pellora::BankUpdate>();
    Modal::title(box, "Bank details", {20, 16}, {560, 52});
    Kit::caption(box, "Subtitle", "Your withdrawals are paid to this account.", {20, 66}, {560, 28}).text()->alignment =
        Align::Center;
    Kit::close(box, {532, 16}, [&form] { form.Close(); });
    form.AccountHolderName = &Kit::field(box, "AccountHolderName", "Account holder name", "Name as the bank holds it",
                                         {60, 108}, 480, Content::Standard);
    form.AcouontNumber =
        &Kit::field(box, "AcouontNumber", "Account number", "Account number", {60, 192}, 480, Content::Number);
    form.ConfAcouontNumber = &Kit::field(box, "ConfAcouontNumber", "Account number again", "Account number", {60, 276},
                                         480, Content::Number);
    form.IFSC = &Kit::field(box, "IFSC", "IFSC code", "e.g. SBIN0001234", {60, 360}, 480, Content::Standard);
    form.IFSC->inputField()->characterLimit = 11;
    // The explanation is added as a child of the mark, so one setActive on LockedNote shows or
    // hides both.
    Node& note = Kit::verified(box, "LockedNote", {60, 460}, "Verified");
    Kit::caption(note, "Why", "To change a verified account, contact us.", {162, 0}, {320, 36});
    form.LockedNote = &note;
    form.SaveButton = &Widgets::button(
        box, "SaveButton", "Save", {80, 530}, {200, 60}, [&form] { form.SaveBank(); }, Palette::primary);
    Widgets::button(
        box, "CancelBtn", "Close", {320, 530}, {200, 60}, [&form] { form.Close(); }, Palette::secondary);
    return panel;
}

Node& buildInformation(Node& canvas) {
    Node& box = Modal::build(canvas, KycLayout::kInformationPanel, {290, 110}, {700, 500});
    Node& panel = *box.parent();
    // Close() hides the node its component sits on, so adding it to the box's parent takes the
    // whole panel down; on the box it would leave the rest of the modal up.
    auto& info = panel.addComponent<KycInformation>();
    Modal::title(box, "How verification works", {20, 18}, {660, 56});
    const struct {
        const char* title;
        const char* line;
    } kSteps[] = {
        {"PAN", "Checked with the verification service; your name is taken from it."},
        {"Aadhaar", "Checked the same way and kept under the name on your PAN."},
        {"Bank account", "Opens once both are verified; withdrawals are paid only to it."},
    };
    // Rows start at 96, 180 and 264, and the last line ends at 264 + 28 + 28 = 320. The message
    // below begins at 350, so a fourth row means moving the message and the button.
    float y = 96;
    int number = 1;
    for (const auto& each : kSteps) {
        Kit::badge(box, "Step" + std::to_string(number), std::to_string(number), {40, y}, 44);
        Kit::heading(box, std::string("Title") + std::to_string(number), each.title, {100, y - 4}, {560, 32});
        Kit::caption(box, std::string("Line") + std::to_string(number), each.line, {100, y + 28}, {560, 28});
        y += 84;
        ++number;
    }
    Modal::message(box, "Documents",
                   "You can also upload photos of an identity document and a bank document for us to review.",
                   {40, 350}, {620, 60}, TypeScale::caption + 2);
    Widgets::button(
        box, "CloseBtn", "Got it", {250, 424}, {200, 56}, [&info] { info.Close(); }, Palette::primary);
    return panel;
}

// The account panel's pages on verification and on the bank account open these panels.
void wireAccountPages(Node& canvas) {
    // Both lookups are done once, here. Without the account panel or its pages nothing is hooked
    // up, and the four panels can still be opened through show().
    Node* accountPanel = canvas.child("AccountPanels");
    Node* pages = canvas.find("AccountPanels/Box/Pages");
    if (!accountPanel || !pages) return;
    // Makes a click handler for a panel name. The handler copies the accountPanel pointer and the
    // name pointer, so it does not depend on this function's locals; the names passed in are
    // string constants that live for the whole run. It hides the account panel before showing the
    // other, so the two are not open together.
    const auto open = [&canvas, accountPanel](const char* panel) {
        return [&canvas, accountPanel, panel] {
            accountPanel->setActive(false);
            KycLayout::show(canvas, panel);
        };
    };
    if (Node* page = pages->child("KYCPanel")) {
        if (Node* web = page->child("AccountPageBtn")) web->setActive(false);
        // Message may be absent or have no text component; then the wording is left alone and the
        // page still gets its buttons.
        if (Node* line = page->child("Message"); line && line->text())
            line->text()->text =
                "Verify your PAN, Aadhaar and bank account to withdraw your winnings, and upload "
                "photos of your documents for review.";
        Widgets::button(*page, "VerifyBtn", "Verify now", {80, 250}, {240, 58}, open(KycLayout::kVerificationPanel),
                        Palette::accent);
        Widgets::button(*page, "DocumentsBtn", "Documents", {350, 250}, {240, 58}, open(KycLayout::kDocumentsPanel),
                        Palette::secondary);
    }
    if (Node* page = pages->child("BankPanel")) {
        if (Node* web = page->child("AccountPageBtn")) web->setActive(false);
        if (Node* line = page->child("Message"); line && line->text())
            line->text()->text = "The bank account your withdrawals are paid to: add it, or see the one on file.";
        Widgets::button(*page, "BankDetailsBtn", "Bank details", {215, 250}, {240, 58},
                        open(KycLayout::kBankDetailsPanel), Palette::accent);
    }
}

}  // namespace

// Looks among the canvas's direct children by name. Moving the node to the end of its siblings
// puts it over panels already open, and brings one that is already active back to the front. With
// no such child nothing changes.
bool KycLayout::show(Node& canvas, const char* panel) {
    Node* found = canvas.child(panel);
    if (!found) return false;
    found->setAsLastSibling();
    found->setActive(true);
    return true;
}

void KycLayout::build(Node& canvas) {
    buildVerification(canvas);
    buildDocuments(canvas);
    buildBankDetails(canvas);
    buildInformation(canvas);
    wireAccountPages(canvas);
}
