/*
 * Builds the panels through which a player reaches a table and connects each to the component that
 * runs it. The search is built first because the join entry keeps a pointer to it and joins
 * through it. Button handlers capture their components by reference and call them directly. The
 * finished nodes are handed over in two directions: the pop-ups to the screen's fields, the search
 * and the joined table's panel to the table commands on the canvas.
 */
#include "table/TableEntryLayout.h"

#include <functional>
#include <string>

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "connection/TableCommands.h"
#include "engine/Node.h"
#include "table/CreateTable.h"
#include "table/GameScene.h"
#include "table/ManageTable.h"
#include "table/RummyPrivateTableCreate.h"
#include "table/RummyPrivateTableJoin.h"

using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;

namespace Pellora {

namespace {

constexpr Vec2 kButton{200, 58};

// Over the far side of the table, where the opponents will sit: the seats are empty while it searches,
// and the decks below stay clear for a deal that starts the moment the table is joined.
CreateTable& buildSearch(Node& canvas) {
    Node& search = canvas.addChild("CreateRoom");
    search.position = {400, 68};
    search.size = {480, 126};
    auto& table = search.addComponent<CreateTable>();
    Node& panel = Widgets::panel(search, "Panel", {0, 0}, {480, 126}, Palette::bar, Pictures::raised);
    table.Look = &panel;
    // Looked up by name once, here, so the overlay has to be on the canvas already;
    // TableMenuLayout builds it.
    table.WaitingOverlay = canvas.child("LoadingScreen");
    table.Ring = &Widgets::spinner(panel, "Ring", {24, 31}, 64);
    Node& status = Widgets::label(panel, "Status", "", {108, 10}, {356, 48}, TypeScale::body, Palette::onDark);
    status.text()->bestFit = true;
    table._statusText = &status;
    table.RetryButton = &Widgets::button(
        panel, "RetryBtn", "Retry", {108, 64}, {170, 50}, [&table] { table.JoinRooms(); }, Palette::primary);
    table.RetryButton->setActive(false);
    Widgets::button(
        panel, "BackBtn", "Lobby", {294, 64}, {170, 50}, [&table] { table.BackAction(); }, Palette::secondary);
    return table;
}

// Centres a 640 by 400 card on the 1280 by 720 canvas: (1280 - 640) / 2 = 320 and (720 - 400) / 2
// = 160. It returns the card itself; callers take card.parent() for the node that shows or hides
// the whole pop-up.
Node& popUpCard(Node& canvas, const std::string& name, const std::string& title, const std::string& line) {
    const Vec2 size{640, 400};
    Node& card = Modal::build(canvas, name, {(1280 - size.x) / 2, (720 - size.y) / 2}, size);
    Modal::title(card, title, {20, 18}, {size.x - 40, 56});
    Modal::message(card, "Message", line, {40, 80}, {size.x - 80, 70}, TypeScale::body);
    return card;
}

void buildCodePopUp(Node& canvas, GameScene& scene) {
    Node& card = popUpCard(canvas, "TableIDPopUp", "Your private table",
                           "Share this table number with your friends, then start the game when they have sat down.");
    Node& well = Widgets::panel(card, "CodeWell", {120, 164}, {400, 92}, Palette::bar, Pictures::inset);
    Widgets::label(well, "Caption", "TABLE NO.", {0, 6}, {400, 22}, TypeScale::micro, Palette::onDarkMuted);
    Node& code = Widgets::label(well, "TableCode", "", {0, 26}, {400, 62}, TypeScale::title, Palette::gold);
    code.text()->bold = true;
    // Sits on the node the screen holds as TableIDPopUp, so enabling that node runs OnEnable and
    // refreshes the number.
    auto& popUp = card.parent()->addComponent<RummyPrivateTableCreate>();
    popUp.TableCode = &code;
    Widgets::button(
        card, "ShareBtn", "Share", {100, 300}, kButton, [&popUp] { popUp.ShareCode(); }, Palette::secondary);
    Widgets::button(
        card, "StartBtn", "Start game", {340, 300}, kButton, [&popUp] { popUp.StartGame(); }, Palette::accent);
    scene.TableIDPopUp = card.parent();
    // The screen and the pop-up share one label, so a number written by either is the one
    // ShareCode reads.
    scene.TableIDText = &code;
}

void buildJoinEntry(Node& canvas, GameScene& scene, CreateTable& search) {
    Node& card = popUpCard(canvas, "TableJoinPopUp", "Join a private table",
                           "Enter the table number your friend shared with you.");
    Node& field =
        Widgets::input(card, "RoomId", "Table number", {120, 170}, engine::InputField::Content::Number, {400, 64});
    // On the card's parent, so that JoinGame and quit, which deactivate their own node, take the
    // whole pop-up away and not just the card.
    auto& entry = card.parent()->addComponent<RummyPrivateTableJoin>();
    entry.RoomId = &field;
    entry.search = &search;
    Widgets::button(
        card, "JoinBtn", "Join", {100, 300}, kButton, [&entry] { entry.JoinGame(); }, Palette::accent);
    Widgets::button(
        card, "CancelBtn", "Cancel", {340, 300}, kButton, [&entry] { entry.cancel(); }, Palette::secondary);

    // The quit confirmation covers the entry's card.
    Node& quit = Modal::card(card, "quitePanel", {0, 0}, {640, 400});
    // Takes the taps itself, so Join and Cancel underneath cannot be pressed while the question is
    // up.
    quit.touchable = true;
    Modal::title(quit, "Leave this table?", {20, 40}, {600, 56});
    Modal::message(quit, "Message", "You will go back to the lobby without joining a table.", {40, 110}, {560, 70},
                   TypeScale::body);
    Widgets::button(
        quit, "LeaveBtn", "Leave", {100, 300}, kButton, [&entry] { entry.quit(); }, Palette::danger);
    Widgets::button(
        quit, "StayBtn", "Stay", {340, 300}, kButton, [&entry] { entry.stay(); }, Palette::primary);
    // The entry's Start hides the question through this pointer, so it must be set before the
    // component starts.
    entry.quitePanel = &quit;
    scene.TableJoinPopUp = card.parent();
}

}  // namespace

void TableEntryLayout::build(Node& canvas, GameScene& scene) {
    CreateTable& search = buildSearch(canvas);
    // The joined table's panel shows nothing of its own; it is built hidden so it asks for a seat only
    // once the table commands show it.
    Node& manage = canvas.addChild("ManageRoom");
    manage.addComponent<ManageTable>();
    manage.setActive(false);
    // The commands must already be on the canvas. Without them the panels are still built, but
    // nothing here hands them on.
    if (auto* commands = canvas.getComponent<TableCommands>()) {
        commands->CreateRoom = &search.node();
        commands->ManageRoom = &manage;
    }
    buildCodePopUp(canvas, scene);
    buildJoinEntry(canvas, scene, search);
}

}  // namespace Pellora
