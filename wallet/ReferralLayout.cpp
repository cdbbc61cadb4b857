/*
 * Builds the referral panel: a modal box with two pages of equal size, one for the player's code
 * and referrer, the other for the friends list. Each builder creates nodes, stores their addresses
 * in the ReferralManager or ReferFriendList component and ties the buttons to its methods. The
 * buttons hold references to those components, so a component has to exist before its buttons are
 * built and live as long as they do.
 */
#include "wallet/ReferralLayout.h"

#include <functional>
#include <string>

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "lobby/MenuScript.h"
#include "lobby/RummyLobyScript.h"
#include "wallet/ReferFriendCell.h"
#include "wallet/ReferFriendList.h"
#include "wallet/ReferralManager.h"
#include "wallet/WalletCardKit.h"

using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;
using Kit = WalletCardKit;

namespace {

constexpr Vec2 kReferralBox{190, 50};
constexpr Vec2 kReferralSize{900, 620};
// Two halves fit side by side in the 900 wide box: one runs from 32 to 436, the other from 468 to
// 872.
constexpr Vec2 kHalfSize{404, 330};
// A face starts at 58, under the heading that ends at 14 + 36 = 50, and stops at 58 + 258 = 316
// within the half's 330.
constexpr Vec2 kHalfFace{14, 58};
constexpr Vec2 kHalfFaceSize{376, 258};
// With the list starting at x 40, this leaves 40 free on the right as well: 40 + 820 + 40 = 900.
constexpr float kListWidth = 820;

// A page takes the whole size of the box, so the two pages cover the same area and rely on
// ReferralManager to show one at a time.
Node& page(Node& box, const std::string& name) {
    Node& node = box.addChild(name);
    node.size = box.size;
    return node;
}

Node& halfFace(Node& section, const std::string& name) { return Kit::face(section, name, kHalfFace, kHalfFaceSize); }

Node& line(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size) {
    return Widgets::label(parent, name, text, position, size, TypeScale::body, Palette::inkSoft);
}

// Both faces lie in the same place: one shows the code with its share button, the other offers
// activation. Neither is hidden here; ReferralManager::UpdateUI picks one by the record's
// Referrable flag.
void buildOwnCode(Node& initial, ReferralManager& referral) {
    Node& section = Kit::section(initial, "OwnCode", {32, 116}, kHalfSize);
    Kit::heading(section, "Title", "Your referral code", {22, 14}, {360, 36});

    Node& active = halfFace(section, "AfterRegisterPanel");
    referral.AfterRegisterPanel = &active;
    Node& well = Widgets::panel(active, "CodeBox", {28, 16}, {320, 92}, Palette::cream, Pictures::inset);
    // Stays empty until UpdateUI finds the player referrable and writes the code from the user
    // record.
    referral.MyUniqueCode =
        &Widgets::label(well, "MyUniqueCode", "", {0, 0}, {320, 92}, TypeScale::title, Palette::ink);
    referral.MyUniqueCode->text()->bold = true;
    Kit::caption(active, "Line", "Friends enter it when they sign up.", {28, 116}, {320, 28}).text()->alignment =
        Align::Center;
    Widgets::button(
        active, "ShareBtn", "Share invitation", {58, 170}, {260, 62}, [&referral] { referral.ShareReferCode(); },
        Palette::accent);

    Node& inactive = halfFace(section, "RegisterPanel");
    referral.RegisterPanel = &inactive;
    line(inactive, "Line", "Activate your code to earn from the friends who join with it.", {14, 16}, {348, 90});
    // The price in this text repeats the coin=200 that ReferralManager::registrationPage puts in
    // the address, so the two have to change together.
    Kit::caption(inactive, "Price", "Activation is a payment of \u20b9200 on the payment page.", {14, 106}, {348, 48})
        .text()
        ->alignment = Align::Center;
    Widgets::button(
        inactive, "RegisterBtn", "Activate my code", {58, 170}, {260, 62},
        [&referral] { referral.ReadyForRegisterAction(); }, Palette::accent);
    Kit::raiseHeading(section, {"Title"});
}

// Uses the same pair of overlapping faces, switched by ParentRegister: the code field with its
// submit button before a referrer is registered, the referrer's name after.
void buildReferrer(Node& initial, ReferralManager& referral) {
    Node& section = Kit::section(initial, "Referrer", {468, 116}, kHalfSize);
    Kit::heading(section, "Title", "Who referred you?", {22, 14}, {360, 36});

    Node& before = halfFace(section, "BeforeRegisterParent");
    referral.BeforeRegisterParent = &before;
    // SubmitParentReferCode reads the typed code through this pointer, so it must be the node that
    // carries the input field.
    referral.ParentReferrCode = &Kit::field(before, "ParentReferrCode", "Your referrer's code", "Referral code",
                                            {14, 10}, 348, engine::InputField::Content::Standard);
    // The device gives 123 no special handling: SubmitParentReferCode sends it like any other text
    // that is not empty.
    Kit::caption(before, "Hint", "Nobody referred you? Enter 123.", {14, 96}, {348, 28});
    Widgets::button(
        before, "SubmitBtn", "Submit", {58, 170}, {260, 62}, [&referral] { referral.SubmitParentReferCode(); },
        Palette::primary);

    Node& after = halfFace(section, "AfterRegisterParent");
    referral.AfterRegisterParent = &after;
    Kit::caption(after, "Caption", "You were referred by", {14, 20}, {348, 28}).text()->alignment = Align::Center;
    referral.ReferrName =
        &Widgets::label(after, "ReferrName", "", {14, 54}, {348, 60}, TypeScale::heading, Palette::ink);
    referral.ReferrName->text()->bold = true;
    Kit::verified(after, "Registered", {113, 140}, "Registered");
    Kit::raiseHeading(section, {"Title"});
}

Node& buildInitial(Node& box, ReferralManager& referral) {
    Node& initial = page(box, "InitailPanel");
    Modal::title(initial, "Refer and earn", {150, 16}, {600, 52});
    Kit::caption(initial, "Subtitle", "Invite your friends with your code and earn referral bonuses.", {100, 68},
                 {700, 30})
        .text()
        ->alignment = Align::Center;
    buildOwnCode(initial, referral);
    buildReferrer(initial, referral);
    Widgets::button(
        initial, "FriendsBtn", "My friends", {672, 474}, {200, 60}, [&referral] { referral.ShowFriendListPanel(); },
        Palette::secondary);
    Kit::link(initial, "DetailsBtn", "How it works \u203a", {32, 484}, {220, 40},
              [&referral] { referral.showDetails(); });
    Kit::caption(initial, "Footer", "Your code and your friends' games are kept with your account.", {32, 560},
                 {836, 30})
        .text()
        ->alignment = Align::Center;
    return initial;
}

// The row template of the friends list.
ReferFriendCell& friendRow(Node& container) {
    // The count is read before the row is added, so an empty container gives Row0. The position is
    // provisional, since showPage sets it later. A height of 54 leaves a gap of 6 in the list's
    // row step of 60.
    Node& row = Kit::section(container, "Row" + std::to_string(container.childCount()), {0, 0}, {kListWidth, 54});
    auto& cell = row.addComponent<ReferFriendCell>();
    cell.serial = &Widgets::label(row, "serial", "", {12, 0}, {64, 54}, TypeScale::body, Palette::inkSoft);
    cell.FriendName =
        &Widgets::label(row, "FriendName", "", {96, 0}, {480, 54}, TypeScale::body, Palette::ink, Align::Left);
    cell.FriendName->text()->bold = true;
    cell.Earning =
        &Widgets::label(row, "Earning", "", {590, 0}, {206, 54}, TypeScale::body, Palette::groupPure, Align::Right);
    cell.Earning->text()->bold = true;
    return cell;
}

// The column offsets and widths repeat those in friendRow, and the header and the container both
// start at x 40, so titles stand over their cells. Moving a column means changing both places.
void buildListHeader(Node& friends) {
    Node& header = Widgets::panel(friends, "Header", {40, 108}, {kListWidth, 40}, Palette::secondary, Pictures::pill);
    const auto column = [&header](const char* name, const char* text, float x, float width, Align align) {
        Widgets::label(header, name, text, {x, 0}, {width, 40}, TypeScale::caption, Palette::onDark, align)
            .text()
            ->bold = true;
    };
    column("Serial", "#", 12, 64, Align::Center);
    column("Name", "FRIEND", 96, 480, Align::Left);
    column("Earning", "YOU EARNED", 590, 206, Align::Right);
}

Node& buildFriends(Node& box, ReferralManager& referral) {
    Node& friends = page(box, "FriendListPanel");
    Kit::link(friends, "BackBtn", "\u2039 Back", {20, 22}, {130, 44}, [&referral] { referral.ShowInitialPanel(); });
    Modal::title(friends, "Friends you referred", {150, 16}, {600, 52});
    buildListHeader(friends);
    // list refers to the component on this page, so the paging buttons below hold the component
    // itself and not a local of this function.
    auto& list = friends.addComponent<ReferFriendList>();
    Node& container = friends.addChild("Container");
    container.position = {40, 158};
    // Six rows of 60 need 360, so the container runs from 158 to 518 and ends above the paging
    // buttons at 528.
    container.size = {kListWidth, ReferFriendList::kRowsPerPage * ReferFriendList::kRowHeight};
    list.Container = &container;
    // fill builds no rows without both Container and sample, so they have to be set before the
    // first answer arrives.
    list.sample = friendRow;
    list.Status = &line(friends, "Status", "", {40, 240}, {kListWidth, 60});
    Kit::link(friends, "WebBtn", "See it on the web \u203a", {40, 534}, {260, 40},
              [&referral] { referral.ShowFriendList(); });
    list.PreviousPage = &Widgets::button(
        friends, "PreviousPage", "\u2039", {606, 528}, {52, 52}, [&list] { list.PreviousPageAction(); },
        Palette::secondary);
    list.PageText =
        &Widgets::label(friends, "PageText", "", {662, 528}, {150, 52}, TypeScale::caption, Palette::inkSoft);
    list.NextPage = &Widgets::button(
        friends, "NextPage", "\u203a", {808, 528}, {52, 52}, [&list] { list.NextPageAction(); }, Palette::secondary);
    // Starting hidden leaves the first page in view, and the friends are asked for when the player
    // opens this one.
    friends.setActive(false);
    return friends;
}

// The lobby's "Refer a friend" entries open this panel instead of the plain share panel.
void wireIntoLobby(Node& canvas, Node& panel) {
    // Both entries are optional: a missing lobby script or side menu is skipped without a message.
    // The side menu must therefore already be on the canvas when this runs.
    if (auto* lobby = canvas.getComponent<RummyLobyScript>()) lobby->RaferalPanel = &panel;
    if (Node* menuNode = canvas.child("SideMenu"))
        if (auto* menu = menuNode->getComponent<MenuScript>()) menu->RaferalPanel = &panel;
}

}  // namespace

void ReferralLayout::build(Node& canvas) {
    Node& box = Modal::build(canvas, kPanel, kReferralBox, kReferralSize);
    // The manager sits on the box's parent, not on the box, because CloseAction switches off the
    // node it belongs to and that has to take the whole modal with it.
    Node& panel = *box.parent();
    auto& referral = panel.addComponent<ReferralManager>();
    referral.InitailPanel = &buildInitial(box, referral);
    referral.FriendListPanel = &buildFriends(box, referral);
    Kit::close(box, {832, 16}, [&referral] { referral.CloseAction(); });
    wireIntoLobby(canvas, panel);
}
