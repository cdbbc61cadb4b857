/*
 * Builds the lobby's table list and hands its nodes to LobbyRoomBrowser, which does the filtering,
 * scrolling and row handling. build creates the hidden panel first, then the filters, headings,
 * rows and low-balance pop-up, storing each node the browser works with in its fields. Button
 * handlers hold references to the browser and to their own nodes, so they call straight into it.
 * show finds the finished panel from a node of the same canvas and opens it on a kind.
 */
#include "lobby/RoomListLayout.h"

#include <string>

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "lobby/GameLobbyRow.h"
#include "lobby/LobbyRoomBrowser.h"

using engine::Color;
using engine::Node;
using engine::Vec2;
using Pellora::GameLobbyRow;
using Pellora::LobbyRoomBrowser;
using Align = Widgets::Align;

namespace {

constexpr float kRowHeight = 48;
// Leaves a gap of 4 between rows.
constexpr float kRowPitch = 52;
constexpr Color kRowTint = Color::rgb(0x125f3c);

struct Choice {
    const char* value;
    const char* caption;
};

using Handler = void (LobbyRoomBrowser::*)(Node&);

// A row of filter buttons, each named after its value, left to right from x.
std::vector<Node*> choices(Node& parent, LobbyRoomBrowser& browser, Handler handler, float x, float width,
                           std::initializer_list<Choice> items) {
    std::vector<Node*> buttons;
    for (const Choice& item : items) {
        Node& button = Widgets::button(parent, item.value, item.caption, {x, 0}, {width, 44}, {}, Palette::secondary);
        button.text()->fontSize = TypeScale::caption + 2;
        // Added after creation because the handler is given the button itself, whose name carries
        // the filter value.
        button.button()->onClick.add([&browser, handler, &button] { (browser.*handler)(button); });
        buttons.push_back(&button);
        x += width + 10;
    }
    return buttons;
}

Node& group(Node& body, const std::string& name, Vec2 position, const std::string& caption) {
    Node& node = body.addChild(name);
    node.position = position;
    node.size = {560, 44};
    Widgets::label(node, "Label", caption, {0, 0}, {80, 44}, TypeScale::caption, Palette::onDarkMuted, Align::Left);
    return node;
}

void buildFilters(Node& body, LobbyRoomBrowser& browser) {
    Node& kinds = body.addChild("Kinds");
    kinds.position = {470, 14};
    kinds.size = {560, 44};
    // The order on screen is also the order in GameTypeBtn: index 0 is All, whose value is 4. An
    // index is therefore not a kind, and the value has to come from the button's name.
    browser.GameTypeBtn = choices(kinds, browser, &LobbyRoomBrowser::changeGameType, 0, 130,
                                  {{"4", "All"}, {"1", "Points"}, {"2", "Deals"}, {"3", "Pool"}});

    Node& seats = group(body, "playerPanel", {36, 68}, "Seats");
    browser.playerPanel = &seats;
    browser.PlayerTypeBtn =
        choices(seats, browser, &LobbyRoomBrowser::changeNumberOfPeople, 80, 120, {{"2", "2 seats"}, {"6", "6 seats"}});

    // Deals takes the same place as Seats, and its buttons reach x 526, past the start of Pool at
    // 380. It therefore cannot be shown together with either; Seats ends at 366 and fits beside
    // Pool.
    Node& deals = group(body, "dealPanel", {36, 68}, "Deals");
    browser.dealPanel = &deals;
    browser.GameVarientTypeBtn = choices(deals, browser, &LobbyRoomBrowser::changeGameVariant, 80, 130,
                                         {{"2", "Best of 2"}, {"3", "Best of 3"}, {"6", "Best of 6"}});

    Node& pools = group(body, "poolPanel", {380, 68}, "Pool");
    browser.poolPanel = &pools;
    // Pool's buttons join the deal buttons in one list: 2, 3 and 6 at indices 0 to 2, then 101 and
    // 201 at 3 and 4. Both groups share one handler.
    for (Node* button :
         choices(pools, browser, &LobbyRoomBrowser::changeGameVariant, 80, 120, {{"101", "101"}, {"201", "201"}}))
        browser.GameVarientTypeBtn.push_back(button);
}

// The headings line up with the row columns, which are placed relative to the container at x 36:
// the fee column at 434 in a row lands at 470, the players column at 744 lands at 780. Move both
// together. Only priceTitle is kept in the browser; the other headings are fixed text.
void buildHeadings(Node& body, LobbyRoomBrowser& browser) {
    const Color ink = Palette::onDarkMuted;
    Widgets::label(body, "GameHeading", "Game", {56, 122}, {300, 24}, TypeScale::caption, ink, Align::Left);
    browser.priceTitle =
        &Widgets::label(body, "priceTitle", "Entry Fee (Rs/Pt)", {470, 122}, {300, 24}, TypeScale::caption, ink);
    Widgets::label(body, "PlayersHeading", "Players", {780, 122}, {160, 24}, TypeScale::caption, ink);
    Widgets::label(body, "Hint", "Tap a table to take a seat.", {720, 68}, {500, 44}, TypeScale::caption,
                   Palette::onDarkFaint, Align::Right);
}

GameLobbyRow& buildRow(Node& container, int index, LobbyRoomBrowser& browser) {
    // Rows are placed by slot, not by table: row 5 starts at 260 and ends at 308, inside the
    // container's height of 312.
    Node& node = Widgets::panel(container, "Row" + std::to_string(index), {0, index * kRowPitch}, {1100, kRowHeight},
                                kRowTint, Pictures::panel);
    auto& row = node.addComponent<GameLobbyRow>();
    // The row needs its browser before a tap can reach clickRow.
    row.lobby = &browser;
    row.gameName = &Widgets::label(node, "gameName", "", {20, 0}, {420, kRowHeight}, TypeScale::body, Palette::onDark,
                                   Align::Left);
    row.gameName->text()->bold = true;
    row.enterFee = &Widgets::label(node, "enterFee", "", {434, 0}, {300, kRowHeight}, TypeScale::body, Palette::gold);
    row.enterFee->text()->bold = true;
    row.players = &Widgets::label(node, "players", "", {744, 0}, {160, kRowHeight}, TypeScale::body, Palette::onDark);
    // The whole row is the button; the badge says so.
    Node& play = Widgets::icon(node, "Play", {950, 6}, {130, 36}, Pictures::button, Palette::accent);
    row.joinBadge = &play;
    Widgets::label(play, "Caption", "Join", {0, 0}, {130, 36}, TypeScale::caption + 2, Palette::onDark).text()->bold =
        true;
    node.touchable = true;
    node.addButton().onClick.add([&row] { row.clickRow(); });
    // An empty row stays hidden and takes no taps until it is switched on.
    node.setActive(false);
    return row;
}

void buildList(Node& body, LobbyRoomBrowser& browser) {
    Node& container = body.addChild("Container");
    container.position = {36, 150};
    container.size = {1100, RoomListLayout::kRowsShown * kRowPitch};
    browser.Container = &container;
    // Rows are added from top to bottom, so the index in browser.rows is the slot on screen.
    for (int i = 0; i < RoomListLayout::kRowsShown; ++i) browser.rows.push_back(&buildRow(container, i, browser));
    browser.noTableFound =
        &Widgets::label(body, "noTableFound", "No tables here right now. Try another filter, or check back soon.",
                        {36, 230}, {1100, 60}, TypeScale::body, Palette::onDarkFaint);

    // Each arrow moves by a full page of six rows. DownBtn sits at 150 + 312 - 58 = 404, so it
    // ends at 458, just above the list's lower edge at 462.
    Widgets::button(
        body, "UpBtn", "\u25b2", {1150, 150}, {54, 54}, [&browser] { browser.scrollBy(-RoomListLayout::kRowsShown); },
        Palette::secondary);
    Widgets::button(
        body, "DownBtn", "\u25bc", {1150, 150 + RoomListLayout::kRowsShown * kRowPitch - 58}, {54, 54},
        [&browser] { browser.scrollBy(RoomListLayout::kRowsShown); }, Palette::secondary);
}

void buildLowBalance(Node& panel, LobbyRoomBrowser& browser) {
    Node& card = Modal::build(panel, "InsufficientPopUp", {290, 170}, {700, 380});
    // build returns the card; its parent is the whole pop-up, which is what must be shown and
    // hidden.
    browser.InsufficientPopUp = card.parent();
    Modal::title(card, "Low balance", {20, 20}, {660, 60});
    Modal::message(card, "Message", "Your cash balance is too low for this table. Add cash to join it.", {40, 100},
                   {620, 120}, TypeScale::body + 2);
    Widgets::button(
        card, "AddCashBtn", "Add cash", {130, 280}, {200, 64},
        [&browser, &panel] {
            // The cash pop-up is looked up at the tap because the lobby builds its pop-ups after
            // this panel, so it would not be there yet at build time. On a canvas without one, the
            // tap just closes this pop-up.
            browser.closeLowBalance();
            if (Node* canvas = panel.parent())
                if (Node* addCash = canvas->child("addCash")) addCash->setActive(true);
        },
        Palette::accent);
    Widgets::button(
        card, "CloseBtn", "Close", {370, 280}, {200, 64}, [&browser] { browser.closeLowBalance(); }, Palette::primary);
}

}  // namespace

// LobbyPop has to be on the canvas already, since it is looked up here once and kept as the panel
// the list covers.
LobbyRoomBrowser& RoomListLayout::build(Node& canvas) {
    // The panel spans the canvas so its pop-up can dim it all; only its body between the bars draws.
    Node& panel = canvas.addChild("RoomList");
    panel.size = {1280, 720};
    panel.setActive(false);
    auto& browser = panel.addComponent<LobbyRoomBrowser>();
    browser.coveredPanel = canvas.child("LobbyPop");
    browser.gameOn = {Pictures::button, Palette::accent};
    browser.gameOff = {Pictures::button, Palette::secondary};
    browser.playerOn = {Pictures::button, Palette::royal};
    browser.playerOff = {Pictures::button, Palette::secondary};

    // Runs from y 126 to 594, between the status line that ends at 122 and the bottom bar that
    // starts at 600.
    Node& body = Widgets::panel(panel, "Body", {20, 126}, {1240, 468}, Palette::tile, Pictures::raised);
    body.touchable = true;  // taps between the rows stay off the lobby's tiles below
    Widgets::linkButton(body, "BackBtn", "\u2039 Lobby", {20, 14}, {130, 44}, [&browser] { browser.hideLobby(); });
    Widgets::label(body, "Title", "Cash tables", {166, 10}, {290, 52}, TypeScale::heading, Palette::onDark, Align::Left)
        .text()
        ->bold = true;
    buildFilters(body, browser);
    browser.RowCount = &Widgets::label(body, "RowCount", "", {1030, 14}, {190, 44}, TypeScale::caption,
                                       Palette::onDarkMuted, Align::Right);
    buildHeadings(body, browser);
    buildList(body, browser);
    buildLowBalance(panel, browser);
    return browser;
}

// Climbs from the given node until an ancestor has a "RoomList" child, starting with the node
// itself, so a caller can pass its own button or panel.
void RoomListLayout::show(Node& fromCanvas, int kind) {
    Node* canvas = &fromCanvas;
    while (canvas && !canvas->child("RoomList")) canvas = canvas->parent();
    if (!canvas) return;
    if (auto* browser = canvas->child("RoomList")->getComponent<LobbyRoomBrowser>()) browser->showKind(kind);
}
