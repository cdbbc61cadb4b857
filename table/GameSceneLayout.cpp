/*
 * Builds the whole card-table screen in code on a 1280 by 720 canvas: cloth, top bar, seats,
 * decks, hand, play buttons and pop-ups. The builders share one GameScene component: they store
 * node pointers in its fields, and later ones read what earlier ones stored, so their order in
 * build matters. Taps travel the other way, through click handlers that call the scene or a
 * dialog's own component. The canvas stays inactive until the last pointer is set, and sibling
 * order decides what covers what.
 */
#include "table/GameSceneLayout.h"

#include <functional>
#include <string>

#include "account/AccountSharedObjects.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "connection/TableCommands.h"
#include "engine/Engine.h"
#include "engine/HorizontalLayout.h"
#include "engine/Node.h"
#include "hand/CardGroupManager.h"
#include "hand/CardGroupScript.h"
#include "hand/CardHolderScript.h"
#include "hand/HandLayout.h"
#include "link/GameManager.h"
#include "link/TurnManager.h"
#include "table/AudoDropScript.h"
#include "table/ChangeTable.h"
#include "table/DeckLayout.h"
#include "table/DeclarePanel.h"
#include "table/DropGame.h"
#include "table/FinishGameScript.h"
#include "table/GameBar.h"
#include "table/GameBarElement.h"
#include "table/GameScene.h"
#include "table/GameSynchronize.h"
#include "table/Player.h"
#include "table/RejoinPopUp.h"
#include "table/SeatLayout.h"
#include "table/SoundController.h"
#include "table/TableEntryLayout.h"
#include "table/TableMenuLayout.h"

using engine::Color;
using engine::Node;
using engine::Rect;
using engine::Vec2;
using Align = Widgets::Align;

namespace Pellora {

namespace {

constexpr Color kWood = Color::rgb(0x4a2a14);
constexpr Color kWoodLight = Color::rgb(0x7a4a24);
constexpr Vec2 kPlayButton{124, 48};
// Canvas y shared by the play buttons and the auto-drop switch, so both move together when the
// strip moves. With 48 high buttons the strip covers 476 to 524.
constexpr float kButtonRow = 476;
// How far each held card slides under the next one, in the hand's own units.
constexpr float kCardOverlap = 16;

// Calls here that name no alignment are centred. Code that calls Widgets::label directly, as the
// bar's field sample does, gets that function's own default instead.
Node& label(Node& parent, const std::string& name, const std::string& value, Vec2 position, Vec2 size, int fontSize,
            Color color, Align align = Align::Center) {
    return Widgets::label(parent, name, value, position, size, fontSize, color, align);
}

// The handler is moved on into the widget, and a button given no tint takes the primary colour.
Node& button(Node& parent, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
             std::function<void()> onClick, Color tint = Palette::primary) {
    return Widgets::button(parent, name, caption, position, size, std::move(onClick), tint);
}

// A hidden pop-up with a title and a line; returns the card for its buttons.
Node& popUp(Node& canvas, const std::string& name, const std::string& title, const std::string& line,
            Vec2 size = {620, 340}) {
    // Centres the card: the default 620 by 340 lands at (330, 190). The message gets the height
    // less 190, so it runs from 84 to 234 and leaves the rest for a button row at 262. A smaller
    // size needs its own button positions.
    const Vec2 position{(1280 - size.x) / 2, (720 - size.y) / 2};
    Node& card = Modal::build(canvas, name, position, size);
    Modal::title(card, title, {20, 18}, {size.x - 40, 56});
    Modal::message(card, "Message", line, {30, 84}, {size.x - 60, size.y - 190}, TypeScale::body);
    return card;
}

// The pop-up's outer layer, one level above the card. Panel pointers and dialog components belong
// on this node, since hiding it takes the card and its buttons along. It relies on the card having
// a parent, as the cards from Modal::build do.
Node& dimOf(Node& card) { return *card.parent(); }

// Hides the outer layer and keeps it, so the same pop-up can be shown again later. The handler
// holds a plain pointer, which stays good because the button is a descendant of that very panel.
void closeButton(Node& card, Vec2 position, const std::string& caption = "Close") {
    Node* panel = card.parent();
    button(
        card, "CloseBtn", caption, position, {180, 58}, [panel] { panel->setActive(false); }, Palette::secondary);
}

// Falls back to a two-player table when there is no game manager or its count is anything but 6,
// so a count of 4 also gives 2. It is read while the screen is being built; a later change of the
// count does not move the seats.
int seatCount() {
    const GameManager* game = GameManager::getInstance();
    return game && game->NumberofUser == 6 ? 6 : 2;
}

// ---- the felt ---------------------------------------------------------------------------------------

void buildFelt(Node& canvas, GameScene& scene) {
    // Must be the first thing put on the canvas: it fills the screen, so anything placed before it
    // would be hidden behind it.
    Node& felt = Widgets::backdrop(canvas, "Felt");
    felt.image()->tint = Palette::feltDeep;
    // A tap on the cloth away from the cards drops the selection.
    felt.addButton().onClick.add([&scene] { scene.HideIfClickedOutside(); });
    // An oval card table: a wooden rail round the cloth, the players sitting at its edge.
    const Rect rail = GameSceneLayout::kRail;
    // Three nested shapes make the rim: the edge is inset by 8 and the cloth by 20 on every side,
    // which is why the sizes shrink by 16 and 40. They all derive from kRail, so the table can be
    // moved or resized there.
    Widgets::panel(canvas, "TableRail", {rail.x, rail.y}, {rail.width, rail.height}, kWood, Pictures::pill);
    Widgets::panel(canvas, "TableRailEdge", {rail.x + 8, rail.y + 8}, {rail.width - 16, rail.height - 16}, kWoodLight,
                   Pictures::pill);
    Widgets::panel(canvas, "TableFelt", {rail.x + 20, rail.y + 20}, {rail.width - 40, rail.height - 40}, Palette::felt,
                   Pictures::pill);
    // The cloth's printed line round the play area, well inside the seats.
    Widgets::panel(canvas, "TableLine", {rail.x + 150, rail.y + 118}, {rail.width - 300, rail.height - 170},
                   Color{1, 1, 1, 0.06f}, Pictures::pill);
}

// ---- the top bar ------------------------------------------------------------------------------------

void buildFieldSample(Node& field) {
    // Used as the bar's template for one field. Four fields of 156 with gaps of 2 need 630 of the
    // container's 664, so a fifth would not fit at this width.
    field.size = {156, 40};
    field.addImage(Pictures::inset).tint = Palette::chip;
    Node& icon = Widgets::icon(field, "Icon", {4, 9}, {22, 22}, "coin", Palette::cardFace);
    Node& text = Widgets::label(field, "Text", "", {8, 0}, {144, 40}, TypeScale::caption, Palette::onDark);
    text.text()->bestFit = true;
    // The element keeps pointers to the icon and the text, so whoever fills the field can reach
    // them without searching by name.
    auto& element = field.addComponent<GameBarElement>();
    element.image = &icon;
    element.label = &text;
}

// The bar ends at x 1170: the link's connection pill sits at its right end on every screen, and the
// results room adds its score-board button after the deal-cards button.
void buildTopBar(Node& canvas, GameScene& scene) {
    // Positions inside the bar are relative to it and leave gaps of 6: fields end at 738, the cash
    // box spans 744 to 950, sound 956 to 1012 and deal cards 1018 to 1074. Widening one means
    // shifting those to its right.
    Node& bar = Widgets::panel(canvas, "GameBar", {0, 0}, {1280, 58}, Palette::bar, Pictures::bar);
    scene.BackButton = &button(
        bar, "BackButton", "\u2261", {10, 7}, {56, 44}, [&scene] { scene.BackButtonAction(); }, Palette::secondary);
    Node& fields = bar.addChild("Container");
    fields.position = {74, 9};
    fields.size = {664, 40};
    fields.addHorizontalLayout(2);
    // The bar component receives the container and the function that dresses a field, so no field
    // is created at this point.
    auto& gameBar = bar.addComponent<GameBar>();
    gameBar.Container = &fields;
    gameBar.sample = buildFieldSample;

    Node& cash = Widgets::panel(bar, "CoinBox", {744, 7}, {206, 44}, Palette::chip, Pictures::inset);
    Widgets::icon(cash, "CoinIcon", {8, 6}, {32, 32}, "coin", Palette::cardFace);
    scene.coinText = &label(cash, "coinText", "0", {46, 0}, {110, 44}, TypeScale::body, Palette::gold, Align::Left);
    scene.coinText->text()->bold = true;
    button(
        cash, "BuyCoinBtn", "+", {160, 4}, {40, 36}, [&scene] { scene.Coins(); }, Palette::accent);
    button(
        bar, "SoundBtn", "\u266A", {956, 7}, {56, 44}, [&scene] { scene.Setting(); }, Palette::secondary);
    button(
        bar, "DealCardsBtn", "\u2630", {1018, 7}, {56, 44}, [&scene] { scene.showDealCards(); }, Palette::secondary);
}

// ---- the play area ---------------------------------------------------------------------------------

void buildStatusAndMessages(Node& canvas, GameScene& scene) {
    // The status line ends at y 386, above the connecting pill that starts at 398, so both can be
    // read at once.
    Node& status = label(canvas, "NewGameStartedText", "", {290, 350}, {700, 36}, TypeScale::body, Palette::gold);
    status.text()->shadow = Palette::textShadow;
    status.text()->bold = true;
    scene.NewGameStartedText = &status;

    // Starts in the neutral colour. The same panel and text are later handed to the synchroniser,
    // so two components write to it.
    Node& message =
        Widgets::panel(canvas, "MessagePanel", {320, 188}, {640, 150}, GameScene::NormalColor, Pictures::panel);
    scene.MessagePanel = &message;
    scene.MessageText = &label(message, "MessageText", "", {24, 10}, {592, 130}, TypeScale::lead, Palette::onDark);
    scene.MessageText->text()->shadow = Palette::textShadow;

    // Overlaps the message panel's area and is added after it, so a refusal is drawn over a
    // message still on show. It starts hidden.
    Node& refused = Widgets::panel(canvas, "NotDeclarePanel", {390, 230}, {500, 96}, Palette::danger, Pictures::raised);
    scene.NotDeclarePanel = &refused;
    scene.NotDeclareText = &label(refused, "NotDeclareText", "", {16, 8}, {468, 80}, TypeScale::body, Palette::onDark);
    refused.setActive(false);
}

// Called twice with different names: one panel goes to the scene, the other to the synchroniser.
// Both sit in the same place and submit through SendGroupCards, so a change to the submit path
// affects both. The panel is hidden only after its texts are wired.
Node& buildDeclarePanel(Node& canvas, const std::string& name, GameScene& scene) {
    Node& panel = Widgets::panel(canvas, name, {470, 334}, {340, 112}, Palette::bar, Pictures::raised);
    auto& declare = panel.addComponent<DeclarePanel>();
    declare.Title = &label(panel, "Title", "", {10, 4}, {320, 30}, TypeScale::caption, Palette::onDarkMuted);
    declare.timeText = &label(panel, "timeText", "", {10, 32}, {170, 40}, TypeScale::lead, Palette::gold);
    declare.timeText->text()->bold = true;
    button(
        panel, "SubmitBtn", "Submit", {186, 34}, {140, 56}, [&scene] { scene.SendGroupCards(); }, Palette::accent);
    panel.setActive(false);
    return panel;
}

void buildPlayButtons(Node& canvas, GameScene& scene) {
    // Along the right of the strip between the table and the hand, where the thumb rests.
    const float y = kButtonRow;
    // Buttons step by 132, their width of 124 plus a gap of 8, from 616 up to Show, which ends at
    // 1268. A button that is hidden leaves its place empty, as the positions are fixed.
    scene.SortBtn = &button(
        canvas, "SortBtn", "Sort", {616, y}, kPlayButton, [&scene] { scene.ShortCard(); }, Palette::royal);
    scene.DropBtn = &button(
        canvas, "DropBtn", "Drop", {748, y}, kPlayButton, [&scene] { scene.DropAction(); }, Palette::danger);
    scene.GroupBtn = &button(
        canvas, "GroupBtn", "Group", {880, y}, kPlayButton, [&scene] { scene.GroupCards(); }, Palette::secondary);
    scene.DisCardBtn = &button(
        canvas, "DisCardBtn", "Discard", {1012, y}, kPlayButton, [&scene] { scene.DiscardCard(); }, Palette::accent);
    // Shares its place, caption and action with DisCardBtn, but is a separate node: this one is
    // also handed to the local seat's Player as its discard button, so the two can be shown and
    // hidden by different code.
    scene.Discard = &button(
        canvas, "Discard", "Discard", {1012, y}, kPlayButton, [&scene] { scene.DiscardCard(); }, Palette::accent);
    scene.ShowBtn = &button(
        canvas, "ShowBtn", "Show", {1144, y}, kPlayButton, [&scene] { scene.ShowCard(); }, Palette::primary);
}

// The local seat's controls are the screen's: its discard and show are the play buttons, and its
// auto-drop button is the switch (placed in the strip by the hand's points).
void wireLocalSeat(Node& seat, GameScene& scene) {
    // Needs the play buttons to exist already, because it copies their pointers into the Player.
    // Without a Player component nothing is wired; without an auto-drop button the three play
    // buttons still are.
    Player* player = seat.getComponent<Player>();
    if (!player) return;
    player->Discard = scene.Discard;
    player->Show = scene.ShowBtn;
    player->Sort = scene.SortBtn;
    Node* autoDrop = player->AutoDropBtn;
    if (!autoDrop) return;
    // The switch is a child of the seat, so it is placed in canvas coordinates rather than
    // relative to its parent. It spans 462 to 610, just short of Sort at 616, and the 2 extra
    // units centre its 44 height in the 48 high row.
    autoDrop->setWorldPosition({462, kButtonRow + 2});
    autoDrop->size = {148, 44};
    if (autoDrop->text()) autoDrop->text()->fontSize = TypeScale::caption;
    auto& switchScript = autoDrop->addComponent<AudoDropScript>();
    switchScript._dropButton = autoDrop;
    switchScript._onSprite = Pictures::button;
    switchScript._offSprite = Pictures::button;
    // Adds to the button's handlers without clearing any it already has. The captured script sits
    // on the same node as the button, so the reference lives as long as the click can come.
    if (autoDrop->button()) autoDrop->button()->onClick.add([&switchScript] { switchScript.ClickDrop(); });
}

void buildHand(Node& canvas, GameScene& scene) {
    // The hand's points in a box beside the local seat.
    const Rect box = GameSceneLayout::kPointBox;
    // Added before the hand so that the score text, which belongs to the hand, is drawn over the
    // box.
    Node& points =
        Widgets::panel(canvas, "PointBox", {box.x, box.y}, {box.width, box.height}, Palette::bar, Pictures::pill);
    label(points, "Caption", "POINTS", {0, 4}, {box.width, 18}, TypeScale::micro, Palette::onDarkMuted);

    // The holder is the row of cards; its parent is the hand's root, which is what gets positioned
    // and searched for the other parts below.
    CardHolderScript& holder = HandLayout::build(canvas);
    Node& hand = *holder.node().parent();
    hand.position = {GameSceneLayout::kHandOrigin.x, GameSceneLayout::kHandOrigin.y};
    // The cards large enough to read on a phone, overlapping a little as held cards do; the group
    // breaks widen to keep the groups apart.
    const Vec2 cardScale{GameSceneLayout::kHandScale, GameSceneLayout::kHandScale};
    // The card row and the group strips under it take the same scale. Changing just one would let
    // the strips drift away from the cards they mark.
    holder.node().scale = cardScale;
    if (engine::HorizontalLayout* row = holder.node().horizontalLayout()) row->spacing = -kCardOverlap;
    holder.spaceSample = [](Node& space) {
        HandLayout::buildSpace(space);
        // The row's negative spacing eats 16 on either side of a break, so 32 is given back and 12
        // taken off. The break ends up kSpaceWidth + 20 wide, of which kSpaceWidth - 12 remains
        // visible, in units before the hand's scale.
        space.size.x = HandLayout::kSpaceWidth + 2 * kCardOverlap - 12;
    };
    if (Node* groups = hand.child("CardGroups")) {
        groups->scale = cardScale;
        if (auto* manager = groups->getComponent<CardGroupManager>())
            manager->groupStripSample = [](Node& strip) {
                // The standard strip has to be built first, since the restyling below looks up its
                // children by name.
                HandLayout::buildStrip(strip);
                // A dark tag on the cloth: a group without a verdict leaves no white box behind.
                if (strip.image()) {
                    strip.image()->sprite = Pictures::pill;
                    strip.image()->tint = Color{0, 0, 0, 0.3f};
                }
                // The group's verdict under the cards' colour bar, which is drawn over the strip's top.
                constexpr float kUnderBar = 7;
                if (Node* type = strip.child("GroupType"); type && type->text()) {
                    // Moving the text down by 7 and cutting its height by the same amount keeps
                    // its lower edge at the strip's full height.
                    type->position.y = kUnderBar;
                    type->size.y = CardGroupScript::kHeight - kUnderBar;
                    type->text()->fontSize = TypeScale::micro;
                    type->text()->color = Palette::onDark;
                    type->text()->bold = true;
                }
                // The card pictures come without check and cross marks; the verdict's word says it.
                if (Node* icon = strip.child("TypeIcon")) icon->size = {0, 0};
            };
    }
    if (Node* notice = hand.child("MaxGroup")) {
        notice->setWorldPosition({490, 396});
        if (notice->text()) notice->text()->color = Palette::gold;
    }
    scene.cardHolder = &holder;
    // Searches below the direct children too, and stays null if the hand has no such node. It is
    // then lifted into the points box by canvas position: 18 down to clear the caption, and 20
    // shorter so that 2 units remain at the bottom.
    scene.Point_Score = hand.find("Point_Score");
    if (scene.Point_Score && scene.Point_Score->text()) {
        scene.Point_Score->setWorldPosition({box.x, box.y + 18});
        scene.Point_Score->size = {box.width, box.height - 20};
        scene.Point_Score->text()->alignment = engine::Text::Align::Center;
        scene.Point_Score->text()->color = Palette::gold;
        scene.Point_Score->text()->shadow = Palette::textShadow;
        scene.Point_Score->text()->fontSize = TypeScale::lead;
        scene.Point_Score->text()->bold = true;
    }
    // An empty marker for where a card arrives, with a card's size at the hand's scale. The scene
    // finds it by this name, so renaming it breaks that link.
    Node& arrival = canvas.addChild("CardPosition");
    arrival.position = {1150, GameSceneLayout::kHandOrigin.y + 40};
    arrival.size = {HandLayout::kCardWidth * cardScale.x, HandLayout::kCardHeight * cardScale.y};
}

// ---- panels and pop-ups ----------------------------------------------------------------------------

void buildMoneyPopUps(Node& canvas, GameScene& scene) {
    {
        // Two buttons of 180 with a gap of 40 leave margins of 110 in the 620 wide card, hence x
        // 110 and 330; the other two-button pop-ups repeat these numbers.
        Node& card = popUp(canvas, "InsufficientPopUp", "Not enough balance",
                           "Your balance is too low for this table. Add cash or leave the table.");
        scene.InsufficientPopUp = card.parent();
        button(
            card, "AddCashBtn", "Add cash", {110, 262}, {180, 58}, [&scene] { scene.Coins(); }, Palette::accent);
        button(
            card, "LeaveBtn", "Leave", {330, 262}, {180, 58}, [&scene] { scene.leaveGameForCoin(); }, Palette::danger);
    }
    {
        Node& card = popUp(canvas, "BuyCoin", "Add cash", "Top up your wallet from the lobby to play on.");
        scene.BuyCoin = card.parent();
        // A lone button is centred: (620 - 180) / 2 gives 220.
        closeButton(card, {220, 262});
    }
}

// Runs after the hand and the decks, because it takes the card holder from the scene and looks up
// the finish slot on the canvas.
void buildGameFinishPanel(Node& canvas, GameScene& scene) {
    Node& card =
        popUp(canvas, "GameFinishPanel", "Finish the game?", "Declare with this card? Your groups will be checked.");
    Node& panel = dimOf(card);
    scene.GameFinishPanel = &panel;
    auto& finish = panel.addComponent<FinishGameScript>();
    finish.cardHolder = scene.cardHolder;
    // The picture to use is the slot itself if it carries an image, otherwise its descendant named
    // Card. With no slot on the canvas the field is left as it was.
    if (Node* slot = canvas.find("FinishSlot")) finish.cardImage = slot->image() ? slot : slot->find("Card");
    button(
        card, "YesBtn", "Declare", {110, 262}, {180, 58}, [&finish] { finish.yesAction(); }, Palette::accent);
    button(
        card, "NoBtn", "Cancel", {330, 262}, {180, 58}, [&finish] { finish.noAction(); }, Palette::secondary);
}

// The component sits on the outer layer, the node later given to the local seat as its drop panel,
// so showing that panel brings up the dialog and its logic together.
void buildDropDialog(Node& canvas) {
    Node& card = popUp(canvas, "DropGamePanel", "Drop this deal?", "You lose the points of a drop.");
    auto& drop = dimOf(card).addComponent<DropGame>();
    button(
        card, "YesBtn", "Drop", {110, 262}, {180, 58}, [&drop] { drop.Yes(); }, Palette::danger);
    button(card, "NoBtn", "Keep playing", {330, 262}, {180, 58}, [&drop] { drop.No(); });
}

// The local seat asks before a drop through the screen's drop dialog, so there is one of them.
void useDropDialog(Node& canvas) {
    // Needs both the local seat and the drop dialog on the canvas, and changes nothing if either
    // is absent. A panel the seat brought along is destroyed before the pointer is replaced; the
    // comparison keeps the shared dialog from being destroyed if it is already in use.
    Node* seat = canvas.child("currentPlayer");
    Player* player = seat ? seat->getComponent<Player>() : nullptr;
    Node* dialog = canvas.child("DropGamePanel");
    if (!player || !dialog) return;
    if (player->DropPanel && player->DropPanel != dialog) player->DropPanel->destroy();
    player->DropPanel = dialog;
}

void buildConnectionPanels(Node& canvas, GameScene& scene, Node& felt) {
    // Not a dim layer: it waits behind the felt, and the heartbeat brings it to the front.
    Node& error =
        Widgets::panel(canvas, "ConnectionError", {0, 0}, {1280, 720}, Color{0, 0, 0, 0.78f}, Pictures::panel);
    // Once in front it takes the touches over the whole screen, so the table underneath cannot be
    // played while the connection is down.
    error.touchable = true;
    Node& box = Modal::card(error, "Box", {340, 230}, {600, 260});
    Modal::title(box, "Connection lost", {20, 18}, {560, 56});
    Modal::message(box, "Message", "The game server has stopped answering. We keep trying.", {30, 84}, {540, 80},
                   TypeScale::body);
    auto& commands = canvas.addComponent<TableCommands>();
    button(box, "ReconnectBtn", "Reconnect", {200, 180}, {200, 58}, [&commands] { commands.recoverConnection(); });
    // Order matters: putting the error layer at 0 and then the cloth at 1 leaves the full-screen
    // cloth covering it, without having to deactivate it.
    error.setSiblingIndex(0);
    felt.setSiblingIndex(1);
    // Two owners share this one node, the scene and the table commands, so either can change
    // whether it is seen.
    scene.ConnectionError = &error;
    commands.ConnectionError = &error;

    // Under the status line, clear of the seats and the hand.
    Node& loading = Widgets::panel(canvas, "LoadingRefresh", {520, 398}, {240, 30}, Palette::bar, Pictures::pill);
    label(loading, "Text", "Connecting\u2026", {0, 0}, {240, 30}, TypeScale::caption, Palette::connecting);
    commands.LoadingRefresh = &loading;
    Node& lost = popUp(canvas, "InternetConnPopUp", "No connection", "The connection to the game server was lost.");
    commands.InternetConnPopUp = lost.parent();
    // Hides the pop-up before reconnecting. In the other order, a pop-up shown again during the
    // attempt would be closed straight away.
    button(lost, "ReconnectBtn", "Reconnect", {110, 262}, {180, 58}, [&commands, panel = lost.parent()] {
        panel->setActive(false);
        commands.recoverConnection();
    });
    closeButton(lost, {330, 262});
    Node& changing = Modal::build(canvas, "ChangeTablePanel", {540, 260}, {200, 200});
    auto& overlay = changing.parent()->addComponent<ChangeTable>();
    // The 64 wide ring is centred in the 200 wide card: (200 - 64) / 2 gives 68. The component is
    // on the outer layer, so it needs this pointer to reach the ring.
    overlay.Ring = &Widgets::spinner(changing, "Ring", {68, 40}, 64);
    label(changing, "Text", "Changing table", {0, 120}, {200, 40}, TypeScale::caption, Palette::ink);
}

void buildRejoin(Node& canvas) {
    Node& card = popUp(canvas, "rejoinPopUp", "Rejoin", "");
    auto& rejoin = dimOf(card).addComponent<RejoinPopUp>();
    // The pop-up's text line is passed to the component, which can then set the wording for the
    // case at hand.
    rejoin.PopUpMessage = card.find("Message");
    button(card, "YesBtn", "Rejoin", {110, 262}, {180, 58}, [&rejoin] { rejoin.YesAction(); });
    button(
        card, "NoBtn", "Leave", {330, 262}, {180, 58}, [&rejoin] { rejoin.NoAction(); }, Palette::danger);
}

// Copies the scene's pointers as they stand, so it has to run after the builders that fill them. A
// scene field assigned later would not reach the synchroniser.
void buildSynchroniser(Node& canvas, GameScene& scene) {
    auto& sync = canvas.addComponent<GameSynchronize>();
    sync.SortButton = scene.SortBtn;
    sync.Accept_panel = scene.acceptSplit;
    sync.Final_Pop = scene.resultPopUp;
    sync.DeclarePanel = &buildDeclarePanel(canvas, "SyncDeclarePanel", scene);
    sync.MessagePanel = scene.MessagePanel;
    sync.MessageTitle = scene.MessageText;
    sync.ResultPanel = scene.ResultPanel;
    sync.DropButton = scene.DropBtn;
    // The link goes both ways: the scene keeps the synchroniser so that submitting can close this
    // second declare panel as well.
    scene.synchroniser = &sync;
}

}  // namespace

// At the rail: the first seat on the user's left, going round the far side to the right.
std::vector<Rect> GameSceneLayout::opponentSeats(int seats) {
    // Any count but 6 gives one opponent, centred at the top: (1280 - 190) / 2 is 545. The five
    // seats mirror around that one, with outer margins of 6 and inner ones of 250. The list's
    // order is the seating order, so it should not be sorted or rearranged.
    constexpr float w = 190;
    constexpr float h = 130;
    if (seats != 6) return {Rect{545, 60, w, h}};
    return {Rect{6, 198, w, h}, Rect{250, 60, w, h}, Rect{545, 60, w, h}, Rect{840, 60, w, h}, Rect{1084, 198, w, h}};
}

void GameSceneLayout::build(Node& root) {
    AccountSharedObjects::addTo(root);
    // Created before the canvas and outside it, so it is not held back by the canvas being
    // inactive and can be looked up at the end of the build.
    root.addChild("TurnManager").addComponent<TurnManager>();
    SoundController::attachTo(root);

    Node& canvas = root.addChild("Canvas");
    canvas.size = {1280, 720};
    // Built inactive so the components wake once every field is wired.
    canvas.setActive(false);
    // Added before any builder runs, because they fill its fields and their click handlers capture
    // it by reference.
    auto& scene = canvas.addComponent<GameScene>();

    buildFelt(canvas, scene);
    Node& felt = *canvas.child("Felt");
    buildTopBar(canvas, scene);
    const std::vector<Rect> seats = opponentSeats(seatCount());
    SeatLayout::buildOpponentSeats(canvas, seats);
    DeckLayout::buildDecks(canvas, kDeckArea);
    buildStatusAndMessages(canvas, scene);
    buildPlayButtons(canvas, scene);
    // Comes after the play buttons, which the seat borrows, and before the drop dialog is handed
    // to the seat.
    wireLocalSeat(SeatLayout::buildLocalSeat(canvas, kLocalSeat), scene);
    buildHand(canvas, scene);
    scene.Declarebtn = &buildDeclarePanel(canvas, "Declarebtn", scene);
    DeckLayout::buildHistoryPanels(canvas, {200, 150, 880, 220});

    buildMoneyPopUps(canvas, scene);
    buildGameFinishPanel(canvas, scene);
    buildDropDialog(canvas);
    useDropDialog(canvas);
    buildRejoin(canvas);
    TableMenuLayout::build(canvas, scene);
    buildSynchroniser(canvas, scene);
    buildConnectionPanels(canvas, scene, felt);
    TableEntryLayout::build(canvas, scene);

    // Over the idle decks while the table waits for its players.
    Node& waiting = Widgets::panel(canvas, "MessageBar", {440, 246}, {400, 40}, Palette::bar, Pictures::pill);
    label(waiting, "Text", "Waiting for the game to start\u2026", {0, 0}, {400, 40}, TypeScale::caption,
          Palette::onDarkFaint);
    // Placed directly above the finish slot, which must be a direct child of the canvas by now.
    // Being in the middle of the order, the bar covers the decks but stays behind the hand and the
    // pop-ups.
    waiting.setSiblingIndex(canvas.child("FinishSlot")->siblingIndex() + 1);
    // Done last so that the result panel's pointer has its final value when it is copied.
    if (TurnManager* turn = TurnManager::getInstance()) {
        turn->MessageBar = &waiting;
        turn->ResultBar = scene.ResultPanel;
    }
    canvas.setActive(true);
}

// Hands over the build function without calling it; the name is the key under which the engine
// knows the screen.
void GameSceneLayout::registerScreen(engine::Engine& engine) { engine.registerScreen("GameScene", build); }

}  // namespace Pellora
