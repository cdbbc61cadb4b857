/*
 * Builds the node tree for choosing a game and joins its scripts by raw pointers, since the
 * scripts get their neighbours from here. The pop-ups come first because the kind panels keep
 * references to them, then the choosers, then the three kind panels, and last the cross-links and
 * the SelectGameType controller, which need the nodes to exist. Each kind panel is put together
 * from the same helpers: frame, option block, price bar and stake line. Button handlers hold
 * references to nodes and scripts, so those must live as long as the buttons do.
 */
#include "lobby/GameChainLayout.h"

#include <functional>
#include <string>

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "link/FaceCode.h"
#include "link/GameManager.h"
#include "lobby/GameInfoPopup.h"
#include "lobby/GameScript.h"
#include "lobby/GameTypeDesign.h"
#include "lobby/PlayButtonScript.h"
#include "lobby/PracticeDealRummy.h"
#include "lobby/PracticePointRummy.h"
#include "lobby/PracticePoolRummy.h"
#include "lobby/PrivateGamePanel.h"
#include "lobby/RoomListLayout.h"
#include "lobby/RummyLobyScript.h"
#include "lobby/RummyLobyTopPanel.h"
#include "lobby/RummyType.h"
#include "lobby/SelectGameType.h"
#include "lobby/StakeOffers.h"

using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;

namespace {

constexpr Vec2 kHomeSize{1280, 460};
// Centres the card in the home area: 40 + 1200 + 40 gives the width of 1280, and 4 + 452 + 4 the
// height of 460.
constexpr Vec2 kPanelPosition{40, 4};
constexpr Vec2 kPanelSize{1200, 452};
// The marker takes the size of what it covers: this one for the fixed places of Points, kCellSize
// for the cells of Pool and Deals.
constexpr Vec2 kPlaceSize{130, 70};
constexpr Vec2 kCellSize{116, 70};
// Leaves room for the 62 wide minus button and a gap of 14. With the same gap and button on the
// right, 76 + 968 + 14 + 62 fills the bar's 1120.
constexpr float kTrackX = 76;
constexpr float kTrackWidth = 968;

// Shortens Widgets::label for text on the dark panels. The pop-ups call Widgets::label directly
// because their cards need the ink colours instead.
Node& label(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size, int fontSize,
            engine::Color ink = Palette::onDark, Align align = Align::Center) {
    return Widgets::label(parent, name, text, position, size, fontSize, ink, align);
}

// Each chooser takes the whole home area, so tile positions inside it count from 0 to 1280 across.
// The name matters too: build() looks up two of these sections by it.
Node& section(Node& parent, const std::string& name) {
    Node& node = parent.addChild(name);
    node.size = kHomeSize;
    return node;
}

// A fan of four cards, to show what a tile is about.
void cardFan(Node& tile, Vec2 position, int firstFace, float step) {
    // The fan is as wide as its last card reaches, plus a little: at step 40 that card spans 120
    // to 216 and the fan is 220 wide.
    Node& fan = tile.addChild("Cards");
    fan.position = position;
    fan.size = {step * 3 + 100, 150};
    for (int i = 0; i < 4; ++i) {
        // Every second card sits 8 lower and the faces go up in threes, so a first face of 14
        // shows 14, 17, 20 and 23. A new first face must leave room for nine more above it.
        Node& card = Widgets::icon(fan, "Card" + std::to_string(i), {i * step, 8.0f + (i % 2) * 8.0f}, {96, 134},
                                   FaceCode::pictureName(firstFace + i * 3), Palette::cardFace);
        // Turns the four cards by -9, -3, 3 and 9 degrees, which keeps the fan even about its
        // middle.
        card.rotation = -9.0f + i * 6.0f;
    }
}

// What one tile shows and does. The flag soon changes only the button's colour: the caption has to
// be given separately, and a tap still runs onClick.
struct Tile {
    const char* name;
    const char* title;
    const char* line;
    int firstFace;
    const char* caption;
    std::function<void()> onClick;
    bool soon = false;
};

void tile(Node& parent, const Tile& t, Vec2 position, Vec2 size) {
    Node& box = Widgets::panel(parent, t.name, position, size, Palette::tile, Pictures::raised);
    label(box, "Title", t.title, {12, 14}, {size.x - 24, 48}, TypeScale::heading).text()->bold = true;
    label(box, "Line", t.line, {12, 64}, {size.x - 24, 30}, TypeScale::caption, Palette::onDarkFaint);
    // Narrow tiles get a tighter fan. A tile 280 wide uses step 40, a fan of 220 and a left margin
    // of 30; one 360 wide uses step 56, a fan of 268 and a margin of 46.
    const float step = size.x > 300 ? 56.0f : 40.0f;
    cardFan(box, {(size.x - (step * 3 + 100)) / 2, 104}, t.firstFace, step);
    // The button is placed from the bottom edge, so it ends 28 above it whatever the tile's
    // height: at 328 in a tile 412 high, at 308 in one of 392.
    Widgets::button(box, "PlayBtn", t.caption, {(size.x - 200) / 2, size.y - 84}, {200, 56}, t.onClick,
                    t.soon ? Palette::secondary : Palette::accent);
}

// A choice with its lit and unlit faces in one place; only one of the two is shown at a time.
struct Toggle {
    Node* on;
    Node* off;
};

// Builds both faces at the same place with the same handler, so a tap on the lit face runs the
// choice again. The lit face starts hidden; the panel that receives the two pointers has to switch
// them as a pair.
Toggle toggle(Node& parent, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
              const std::function<void()>& onClick) {
    Node& off = Widgets::button(parent, "off" + name, caption, position, size, onClick, Palette::secondary);
    Node& on = Widgets::button(parent, "on" + name, caption, position, size, onClick, Palette::gold);
    // The dark ink and the cleared shadow are for the gold face only; the unlit one keeps the
    // button's own text style.
    on.text()->color = Palette::ink;
    on.text()->shadow = {0, 0, 0, 0};
    on.setActive(false);
    return {&on, &off};
}

// ---- the choosers ----------------------------------------------------------------------------------

GameScript& buildModes(Node& home) {
    Node& modes = section(home, "GameType");
    // The handlers capture this reference, which stands for the component itself and not for a
    // local copy, so they still work after this function has returned.
    auto& script = modes.addComponent<GameScript>();
    const float width = 280;
    const Tile tiles[] = {
        {"CashGame", "Cash Games", "Play for real money", 1, "Play", [&script] { script.playCashGame(); }},
        {"Practice", "Practice", "Free chips, no money", 14, "Practise", [&script] { script.playPracticeGame(); }},
        {"Tournament", "Tournaments", "Big prize pools", 27, "Coming soon", [&script] { script.playTournamentGame(); },
         true},
        {"Private", "Private Table", "Play with your friends", 40, "Play", [&script] { script.privateGame(); }},
    };
    // Four tiles of 280 with gaps of 26 start at 40, 346, 652 and 958. The last ends at 1238, so a
    // fifth would need narrower tiles.
    for (int i = 0; i < 4; ++i) tile(modes, tiles[i], {40.0f + i * (width + 26), 24}, {width, 412});
    return script;
}

// Builds the kind chooser. Its title is kept in the script because build() later hands the same
// label to SelectGameType.
RummyType& buildKinds(Node& home) {
    Node& kinds = section(home, "RummyType");
    auto& script = kinds.addComponent<RummyType>();
    script.title = &label(kinds, "Title", "Cash Games", {340, 0}, {600, 48}, TypeScale::heading, Palette::gold);
    script.title->text()->bold = true;
    const Tile tiles[] = {
        {"Points", "Points", "One deal, rupees a point", 1, "Select", [&script] { script.playPointGame(); }},
        {"Pool", "Pool", "Last one under 101 or 201", 14, "Select", [&script] { script.playPoolGame(); }},
        {"Deals", "Deals", "Best of 2, 3 or 6 deals", 40, "Select", [&script] { script.playDealGame(); }},
    };
    // The tiles start at 40, 460 and 880 and end at 1240, the same margin as on the left. They
    // start at 56 to clear the title, which is 48 high.
    for (int i = 0; i < 3; ++i) tile(kinds, tiles[i], {40.0f + i * 420, 56}, {360, 392});
    // Only the mode chooser is left showing; this section and the private one wait hidden until a
    // choice opens them.
    kinds.setActive(false);
    return script;
}

PrivateGamePanel& buildPrivate(Node& home) {
    Node& panel = section(home, "PrivatePanel");
    auto& script = panel.addComponent<PrivateGamePanel>();
    label(panel, "Title", "Private Table", {340, 0}, {600, 48}, TypeScale::heading, Palette::gold).text()->bold = true;
    const Tile tiles[] = {
        {"Create", "Create a table", "Choose the game, share its number", 5, "Create",
         [&script] { script.CreateGame(); }},
        {"Join", "Join a table", "Enter the number a friend sent", 30, "Join", [&script] { script.joinGame(); }},
    };
    // Two tiles, from 250 to 610 and from 670 to 1030, leave 250 free on either side.
    for (int i = 0; i < 2; ++i) tile(panel, tiles[i], {250.0f + i * 420, 56}, {360, 392});
    panel.setActive(false);
    return script;
}

// ---- the kind panels ---------------------------------------------------------------------------------

// The frame every kind panel shares: back arrow, titles, rules button, stake line and play button.
Node& kindFrame(KindPanel& panel, Node& infoPopup, const std::function<void()>& back) {
    Node& frame = panel.node();
    Widgets::linkButton(frame, "BackBtn", "\u2039 Back", {20, 18}, {130, 46}, back);
    panel.gameType = &label(frame, "gameType", "Cash Games", {170, 10}, {500, 28}, TypeScale::caption,
                            Palette::onDarkMuted, Align::Left);
    // The three kinds begin with this same text; the panel holds the pointer through which its own
    // title can be set.
    panel.rummyType = &label(frame, "rummyType", "Point Rummy", {170, 36}, {500, 46}, TypeScale::heading,
                             Palette::onDark, Align::Left);
    panel.rummyType->text()->bold = true;
    Widgets::button(
        frame, "InfoBtn", "i", {1124, 18}, {54, 54},
        [&infoPopup] {
            // In front of the bars built after it, for the eye and the touch alike.
            infoPopup.setAsLastSibling();
            // Showing the pop-up is what fills it: GameInfoPopup reads the current game in
            // OnEnable, so nothing has to be passed here.
            infoPopup.setActive(true);
        },
        Palette::royal);
    return frame;
}

// Returns the empty value label instead of storing it, because each panel keeps it in a field of
// its own: ShowPointValue, ShowPoolValue or ShowDealValue. The rupee sign goes to the shared
// KindPanel field.
Node& stakeLine(Node& frame, KindPanel& panel, const std::string& caption) {
    Node& line = frame.addChild("Stake");
    line.position = {40, 366};
    line.size = {700, 72};
    label(line, "Caption", caption, {0, 0}, {260, 72}, TypeScale::lead, Palette::onDarkFaint, Align::Left);
    panel.rupeeSymbol =
        &Widgets::icon(line, "rupeeSymbol", {270, 12}, {48, 48}, KindPanel::RupeeImage, Palette::cardFace);
    Node& value = label(line, "Value", "", {330, 0}, {360, 72}, TypeScale::title, Palette::gold, Align::Left);
    value.text()->bold = true;
    // The play button belongs to the frame and not to the stake line, so its position counts from
    // the card: 880 + 300 ends 20 short of the card's right edge.
    Node& play = Widgets::button(
        frame, "PlayNow", PlayButtonScript::PlayImage, {880, 366}, {300, 72}, [&panel] { panel.PlayNow(); },
        Palette::accent);
    play.text()->fontSize = TypeScale::lead;
    play.addComponent<PlayButtonScript>();
    return value;
}

// The price bar: minus, the track with its marker, plus.
Node& priceBar(Node& frame, KindPanel& panel, Vec2 markerSize) {
    Node& bar = frame.addChild("Pricebar");
    bar.position = {40, 262};
    bar.size = {1120, 90};
    panel.Pricebar = &bar;
    Widgets::button(
        bar, "Minus", "\u2212", {0, 14}, {62, 62}, [&panel] { panel.SubstractPointAction(); }, Palette::secondary);
    Widgets::panel(bar, "Track", {kTrackX, 0}, {kTrackWidth, 90}, Palette::chip, Pictures::inset);
    // The marker is made before the places and cells, so that those lie in front of it: their text
    // stays readable on the gold and their taps are not covered. It starts on the first place, 10
    // inside the track.
    Node& marker = Widgets::panel(bar, "roller", {kTrackX + 10, 10}, markerSize, Palette::gold, Pictures::pill);
    panel.roller = &marker;
    Widgets::button(
        bar, "Plus", "+", {kTrackX + kTrackWidth + 14, 14}, {62, 62}, [&panel] { panel.AddPointAction(); },
        Palette::secondary);
    return bar;
}

// Holds the rows of choices and gives GameTypeDesign both positions. The practice position is
// lower, which uses the room left when the price bar is hidden, so the two may overlap the bar
// only in that mode.
Node& options(Node& frame, Vec2 normal, Vec2 practice) {
    Node& block = frame.addChild("Options");
    block.position = normal;
    block.size = {1120, 150};
    auto& design = block.addComponent<GameTypeDesign>();
    design.normalPosition = normal;
    design.practicePosition = practice;
    return block;
}

void rowCaption(Node& block, const std::string& name, const std::string& text, float y) {
    label(block, name, text, {0, y}, {160, 60}, TypeScale::body, Palette::onDarkFaint, Align::Left);
}

// The card is hidden before its component is added and its pointers are filled, so a half-wired
// panel is never on show.
Node& kindCard(Node& home, const std::string& name) {
    Node& card = Widgets::panel(home, name, kPanelPosition, kPanelSize, Palette::tile, Pictures::raised);
    card.setActive(false);
    return card;
}

// Gives a panel the neighbours it shares with the other kinds. Call it after the panel component
// is on its card, since the notice label is added to that node.
void wireChoosers(KindPanel& panel, Node& modes, Node& kinds, Node& lowBalance) {
    panel.GameTypePanel = &modes;
    panel.RummyTypePanel = &kinds;
    panel.lowbal = &lowBalance;
    // The parent of the mode chooser is the home panel, so StakeOffers must have been added there
    // before this runs; build() does that ahead of the choosers.
    panel.offers = modes.parent()->getComponent<StakeOffers>();
    // The notice fills the strip from 234 to 260, just above the price bar at 262, and stays
    // hidden until there is something to say.
    panel.notice = &label(panel.node(), "notice", "", {180, 234}, {900, 26}, TypeScale::caption, Palette::gold);
    panel.notice->setActive(false);
}

// Points has fixed places on its bar, each a button made here, where Pool and Deals get a
// container and a cell template instead.
PracticePointRummy& buildPoints(Node& home, Node& modes, Node& kinds, Node& lowBalance, Node& info) {
    Node& card = kindCard(home, "PointRummy");
    auto& panel = card.addComponent<PracticePointRummy>();
    wireChoosers(panel, modes, kinds, lowBalance);
    kindFrame(panel, info, [&panel, &card] { panel.moveToRummyType(&card); });

    Node& block = options(card, {40, 110}, {40, 170});
    rowCaption(block, "SeatsCaption", "Players", 0);
    const Toggle two = toggle(block, "2", "2 Players", {170, 0}, {200, 60}, [&panel] { panel.Select2Player(); });
    const Toggle six = toggle(block, "6", "6 Players", {390, 0}, {200, 60}, [&panel] { panel.Select6Player(); });
    // Both faces of each choice go to the panel. Swapping an on and an off pointer would still
    // compile, but would light the wrong choice.
    panel.On2 = two.on;
    panel.Off2 = two.off;
    panel.On6 = six.on;
    panel.Off6 = six.off;
    Node& bar = priceBar(card, panel, kPlaceSize);
    // On the price bar, so practice (chips, no balance asked) hides it with the bar.
    label(bar, "Hint", "Rupees a point; a table asks for 86 points' worth of balance", {0, -56}, {1120, 30},
          TypeScale::caption, Palette::onDarkMuted, Align::Left);
    for (int i = 0; i < PracticePointRummy::kPlaces; ++i) {
        // Places count from 1 for pointAction and the node names, while pos and posvalue count
        // from 0. The handler copies place, because the loop variable is gone by the time of a
        // tap.
        const int place = i + 1;
        Node& spot = bar.addChild("pos_" + std::to_string(place));
        // Places are 136 apart, 130 wide with a gap of 6. The seventh would end at 1032, inside
        // the track's end at 1044; an eighth would run under the plus button.
        spot.position = {kTrackX + 10 + i * 136.0f, 10};
        spot.size = kPlaceSize;
        spot.addButton().onClick.add([&panel, place] { panel.pointAction(place); });
        Node& text = label(spot, "Text_" + std::to_string(i), "", {0, 0}, kPlaceSize, TypeScale::lead);
        text.text()->bold = true;
        panel.pos[i] = &spot;
        panel.posvalue[i] = &text;
    }
    panel.ShowPointValue = &stakeLine(card, panel, "Point value");
    return panel;
}

// Prepares a bar whose cells depend on the stakes on offer: an empty container inside the track
// and one hidden cell to serve as the pattern. The container is 948 wide, enough for eight cells
// of 116 side by side.
void cellTemplate(PriceCellPanel& panel, Node& bar, const std::string& name) {
    Node& cells = bar.addChild("container");
    cells.position = {kTrackX + 10, 10};
    cells.size = {kTrackWidth - 20, 70};
    panel.container = &cells;
    Node& model = bar.addChild(name);
    model.size = kCellSize;
    model.touchable = true;
    // The text node's name is part of the pattern, so a rename here must be matched wherever a
    // copy's label is looked up by name.
    label(model, "value", "", {0, 0}, kCellSize, TypeScale::lead).text()->bold = true;
    // The pattern sits on the bar beside the container and stays off, so it neither shows nor
    // counts among the container's children.
    model.setActive(false);
    panel.cellTemplate = &model;
}

PracticePoolRummy& buildPool(Node& home, Node& modes, Node& kinds, Node& lowBalance, Node& info) {
    Node& card = kindCard(home, "PoolRummy");
    auto& panel = card.addComponent<PracticePoolRummy>();
    wireChoosers(panel, modes, kinds, lowBalance);
    kindFrame(panel, info, [&panel, &card] { panel.moveToRummyType(&card); });

    // Pool needs two rows, at 0 and 76 in the block, so it starts 10 higher than the others. The
    // second row then ends at 236 on the card.
    Node& block = options(card, {40, 100}, {40, 150});
    rowCaption(block, "PoolCaption", "Pool", 0);
    const Toggle p101 = toggle(block, "101", "101 Pool", {170, 0}, {200, 60}, [&panel] { panel.pool101Action(); });
    const Toggle p201 = toggle(block, "201", "201 Pool", {390, 0}, {200, 60}, [&panel] { panel.pool201Action(); });
    rowCaption(block, "SeatsCaption", "Players", 76);
    const Toggle two = toggle(block, "2", "2 Players", {170, 76}, {200, 60}, [&panel] { panel.Select2Action(); });
    const Toggle six = toggle(block, "6", "6 Players", {390, 76}, {200, 60}, [&panel] { panel.Select6Action(); });
    panel.on101 = p101.on;
    panel.off101 = p101.off;
    panel.on201 = p201.on;
    panel.off201 = p201.off;
    panel.on2 = two.on;
    panel.off2 = two.off;
    panel.on6 = six.on;
    panel.off6 = six.off;

    Node& bar = priceBar(card, panel, kCellSize);
    cellTemplate(panel, bar, "poolCell");
    panel.ShowPoolValue = &stakeLine(card, panel, "Entry fee");
    return panel;
}

PracticeDealRummy& buildDeals(Node& home, Node& modes, Node& kinds, Node& lowBalance, Node& info) {
    Node& card = kindCard(home, "DealRummy");
    auto& panel = card.addComponent<PracticeDealRummy>();
    wireChoosers(panel, modes, kinds, lowBalance);
    // The back button passes this panel's own card, so that moveToRummyType knows which one is
    // being left.
    kindFrame(panel, info, [&panel, &card] { panel.moveToRummyType(&card); });

    Node& block = options(card, {40, 110}, {40, 170});
    rowCaption(block, "DealsCaption", "Deals", 0);
    // Toggle puts on and off before the name, so these nodes are ondeal2 and offdeal2 and do not
    // clash with the label deal2 below.
    const Toggle d2 = toggle(block, "deal2", "Best of 2", {170, 0}, {200, 60}, [&panel] { panel.Deal2Action(); });
    const Toggle d3 = toggle(block, "deal3", "Best of 3", {390, 0}, {200, 60}, [&panel] { panel.Deal3Action(); });
    const Toggle d6 = toggle(block, "deal6", "Best of 6", {610, 0}, {200, 60}, [&panel] { panel.Deal6Action(); });
    panel.ondeal2 = d2.on;
    panel.offdeal2 = d2.off;
    panel.ondeal3 = d3.on;
    panel.offdeal3 = d3.off;
    panel.ondeal6 = d6.on;
    panel.offdeal6 = d6.off;
    // The two seat labels share one place, so only one may be shown at a time. Seats follow from
    // the number of deals here, which is why this panel has no seat buttons.
    panel.deal2 = &label(block, "deal2", "2 Players", {830, 0}, {240, 60}, TypeScale::body, Palette::gold);
    panel.deal6 = &label(block, "deal6", "6 Players", {830, 0}, {240, 60}, TypeScale::body, Palette::gold);
    label(block, "Hint", "Best of 2 and 3 are played by two players, best of 6 by six", {0, 84}, {1120, 30},
          TypeScale::caption, Palette::onDarkMuted, Align::Left);

    Node& bar = priceBar(card, panel, kCellSize);
    cellTemplate(panel, bar, "dealCell");
    panel.ShowDealValue = &stakeLine(card, panel, "Entry fee");
    return panel;
}

// ---- the pop-ups -------------------------------------------------------------------------------------

Node& buildLowBalance(Node& canvas, RummyLobyScript& lobby) {
    Node& card = Modal::build(canvas, "LowBalancePanel", {290, 150}, {700, 420});
    Node& dim = *card.parent();
    Modal::title(card, "Low balance", {20, 20}, {660, 60});
    Modal::message(card, "Message", "Your balance is too low for this table. Add cash or pick a smaller stake.",
                   {40, 100}, {620, 160}, TypeScale::body + 2);
    Widgets::button(
        card, "OkBtn", "OK", {130, 320}, {200, 64}, [&dim] { dim.setActive(false); }, Palette::primary);
    Widgets::button(
        card, "AddCashBtn", "Add cash", {370, 320}, {200, 64},
        [&dim, &lobby] {
            // The pop-up is put away before the cash panel opens, so it does not stay on the
            // canvas over it.
            dim.setActive(false);
            lobby.addCashPanel();
        },
        Palette::accent);
    return dim;
}

Node& buildGameInfo(Node& canvas) {
    Node& card = Modal::build(canvas, "GameInfoPopup", {290, 40}, {700, 640});
    Node& dim = *card.parent();
    // The component sits on the outer node, the one that is switched on and off, so each showing
    // brings fresh values through OnEnable.
    auto& popup = dim.addComponent<GameInfoPopup>();
    popup.dialog = &dim;
    Modal::title(card, "Game rules", {20, 12}, {660, 52});
    // Caption and value of a line share the index i, which pairs Labels[i] with entry i of the
    // chosen row. The values start empty and are filled when the pop-up is shown.
    for (int i = 0; i < GameInfoPopup::kLines; ++i) {
        const float y = 70.0f + i * 40.0f;
        Widgets::label(card, "Label" + std::to_string(i), GameInfoPopup::Labels[i], {40, y}, {220, 38},
                       TypeScale::caption + 2, Palette::inkSoft, Align::Left);
        popup.GameInfo[i] = &Widgets::label(card, "GameInfo" + std::to_string(i), "", {270, y}, {400, 38},
                                            TypeScale::caption + 2, Palette::ink, Align::Left);
    }
    // The stake takes the slot after the last rule: 70 + 11 * 40 = 510, ending at 548 above the
    // Close button at 566. A twelfth rule would push it to 550 and into the button.
    const float y = 70.0f + GameInfoPopup::kLines * 40.0f;
    popup.stakeLabel = &Widgets::label(card, "StakeLabel", "Points", {40, y}, {220, 38}, TypeScale::caption + 2,
                                       Palette::inkSoft, Align::Left);
    popup.stakeValue =
        &Widgets::label(card, "StakeValue", "", {270, y}, {400, 38}, TypeScale::caption + 2, Palette::ink, Align::Left);
    popup.stakeValue->text()->bold = true;
    Widgets::button(
        card, "CloseBtn", "Close", {250, 566}, {200, 60}, [&popup] { popup.ExitPopUp(); }, Palette::primary);
    return dim;
}

}  // namespace

void GameChainLayout::build(Node& canvas, Node& home, RummyLobyScript& lobby) {
    Node& lowBalance = buildLowBalance(canvas, lobby);
    Node& info = buildGameInfo(canvas);

    // Must come before the kind panels are built, because wireChoosers looks this component up
    // once and keeps the result.
    home.addComponent<StakeOffers>();
    GameScript& modes = buildModes(home);
    RummyType& kinds = buildKinds(home);
    PrivateGamePanel& privatePanel = buildPrivate(home);
    PracticePointRummy& points = buildPoints(home, modes.node(), kinds.node(), lowBalance, info);
    PracticePoolRummy& pool = buildPool(home, modes.node(), kinds.node(), lowBalance, info);
    PracticeDealRummy& deals = buildDeals(home, modes.node(), kinds.node(), lowBalance, info);

    // The choosers were built before the panels they open, so their pointers can only be filled
    // now.
    modes.RummyTypePanel = &kinds.node();
    modes.PrivatePanel = &privatePanel.node();
    kinds.PointRummy = &points.node();
    kinds.PoolRummy = &pool.node();
    kinds.DealRummy = &deals.node();
    privatePanel.rummyTypePanel = &kinds.node();
    // The names must match those given to section() in the builders, as the result is used at
    // once. The mode chooser gets no back button, being the first step of the chain.
    for (Node* back : {home.find("RummyType"), home.find("PrivatePanel")}) {
        Widgets::linkButton(*back, "BackBtn", "\u2039 Back", {40, 0}, {130, 46}, [&canvas] {
            // The controller is looked up at the tap, because it is added to the canvas only
            // further down.
            if (auto* chain = canvas.getComponent<SelectGameType>()) chain->pressBackButton();
        });
    }

    // Every open cash table, from the kind chooser.
    Widgets::linkButton(kinds.node(), "TablesBtn", "All tables \u203a", {1070, 0}, {170, 46},
                        [&canvas] { RoomListLayout::show(canvas, GameManager::getInstance()->Varient); });

    // Added last, when the panels and pop-ups it is given already exist. The title is the kind
    // chooser's own label, so the controller and RummyType write to the same text.
    auto& chain = canvas.addComponent<SelectGameType>();
    chain.GameType = &modes.node();
    chain.RummyType = &kinds.node();
    chain.GameTitle = kinds.title;
    chain.PointRummy = &points.node();
    chain.PoolRummy = &pool.node();
    chain.DealRummy = &deals.node();
    chain.PrivatePanel = &privatePanel.node();
    chain.LowBalancePanel = &lowBalance;
}
