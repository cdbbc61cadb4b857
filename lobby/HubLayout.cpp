/*
 * Builds the node trees of the games hub and of the screens for games that are not offered, and
 * registers them by screen name. build adds the MainLobby component to the canvas and hands it to
 * the helpers, which fill its pointers and bind its methods to buttons. The button handlers
 * capture references to components in the same tree, so a component must live as long as the
 * buttons that call it.
 */
#include "lobby/HubLayout.h"

#include <functional>
#include <string>

#include "account/AccountSharedObjects.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/FaceCode.h"
#include "lobby/GameNotOffered.h"
#include "lobby/MainLobby.h"
#include "lobby/MenuLayout.h"
#include "lobby/MenuScript.h"
#include "lobby/MiddlePanel.h"

using engine::Color;
using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;

namespace {

// The banners, the band's height and the carousel's resting places are all worked out from this
// size.
constexpr Vec2 kBanner{860, 200};
constexpr float kBannerTop = 116;

void buildTopBar(Node& canvas, MainLobby& hub) {
    Node& bar = Widgets::panel(canvas, "TopPanel", {0, 0}, {1280, 96}, Palette::bar, Pictures::bar);
    Widgets::button(
        bar, "MenuBtn", "\u2261", {16, 18}, {60, 60}, [&hub] { hub.ShowMenuBar(); }, Palette::secondary);
    Widgets::icon(bar, "AvatarRing", {89, 11}, {74, 74}, Pictures::dot, Palette::gold);
    Widgets::icon(bar, "Avatar", {92, 14}, {68, 68}, "avatar", Palette::cardFace);
    hub.UserName =
        &Widgets::label(bar, "UserName", "", {172, 12}, {360, 40}, TypeScale::lead, Palette::onDark, Align::Left);
    hub.UserName->text()->bold = true;
    Widgets::label(bar, "Welcome", "Pick a game", {172, 54}, {360, 30}, TypeScale::caption, Palette::onDarkMuted,
                   Align::Left);

    // The room-server link draws its connection pill at the bar's right end.
    Node& cash = Widgets::panel(bar, "CashBox", {880, 16}, {280, 64}, Palette::chip, Pictures::inset);
    Widgets::icon(cash, "CoinIcon", {10, 12}, {40, 40}, "coin", Palette::cardFace);
    Widgets::label(cash, "Label", "CASH", {58, 4}, {200, 22}, TypeScale::caption - 4, Palette::onDarkMuted,
                   Align::Left);
    hub.Coin = &Widgets::label(cash, "Coin", "0", {58, 24}, {210, 36}, TypeScale::lead, Palette::gold, Align::Left);
    hub.Coin->text()->bold = true;
}

// A fan of cards, to show a card game at a glance.
void cardFan(Node& parent, Vec2 position, int firstFace, int step, int count, float cardWidth) {
    Node& fan = parent.addChild("Cards");
    fan.position = position;
    // Cards stand half a width apart, so four cards of width 80 need 80 * (1 + 0.5 * 3) = 200.
    fan.size = {cardWidth * (1 + 0.5f * (count - 1)), cardWidth * 1.4f};
    for (int i = 0; i < count; ++i) {
        // The face number grows by step: first face 14, step 3 and four cards give faces 14, 17,
        // 20 and 23. Every second card is shifted by 6, so the row looks uneven.
        Node& card = Widgets::icon(fan, "Card" + std::to_string(i), {i * cardWidth * 0.5f, (i % 2) * 6.0f},
                                   {cardWidth, cardWidth * 1.4f}, FaceCode::pictureName(firstFace + i * step),
                                   Palette::cardFace);
        // The angles run evenly from -10 to 10, so three cards get -10, 0 and 10. A single card
        // divides by 1 instead of 0 and stays at -10.
        card.rotation = -10.0f + i * (20.0f / static_cast<float>(count > 1 ? count - 1 : 1));
    }
}

// A roulette wheel from rings of the round light picture.
void wheel(Node& parent, Vec2 centre, float size) {
    Node& wheel = parent.addChild("Wheel");
    // The node is placed by its corner, so half the size comes off the centre: a wheel of 124
    // around (180, 160) starts at (118, 98).
    wheel.position = {centre.x - size / 2, centre.y - size / 2};
    wheel.size = {size, size};
    // Listed from the largest to the smallest, because each ring is added on top of the one
    // before; in the reverse order the outer discs would cover the inner ones.
    const struct {
        float share;
        Color tint;
    } rings[] = {{1.0f, Palette::goldDeep},
                 {0.9f, Palette::cardRed},
                 {0.66f, Palette::cardBlack},
                 {0.5f, Palette::feltDeep},
                 {0.18f, Palette::gold}};
    int n = 0;
    for (const auto& ring : rings) {
        // Half of what the ring leaves free goes on each side: with size 124 and share 0.5 the
        // ring is 62 wide and sits at 31.
        const float d = size * ring.share;
        Widgets::icon(wheel, "Ring" + std::to_string(n++), {(size - d) / 2, (size - d) / 2}, {d, d}, Pictures::dot,
                      ring.tint);
    }
}

Node& bannerItem(Node& band, const std::string& name, const std::string& title, const std::string& line, Color tint,
                 int firstFace, MainLobby& hub) {
    // Banners are all made at (0, 0), since the carousel gets separate resting places for them in
    // buildCarousel. They share one tap action and differ only in name, texts, tint and cards.
    Node& item = Widgets::panel(band, name, {0, 0}, kBanner, tint, Pictures::raised);
    item.addButton().onClick.add([&hub] { hub.RummyAction(); });
    item.touchable = true;
    Widgets::label(item, "Title", title, {300, 36}, {520, 60}, TypeScale::title, Palette::onDark, Align::Left)
        .text()
        ->bold = true;
    Widgets::label(item, "Line", line, {300, 104}, {520, 60}, TypeScale::body, Palette::onDarkFaint, Align::Left);
    cardFan(item, {50, 26}, firstFace, 1, 3, 100);
    return item;
}

void buildCarousel(Node& canvas, MainLobby& hub) {
    // As wide as the screen, so an item waiting at either side is out of sight.
    Node& band = canvas.addChild("MiddlePanel");
    band.position = {0, kBannerTop};
    // The extra 40 below the banner holds the dots, which run from 212 to 232.
    band.size = {1280, kBanner.y + 40};
    auto& carousel = band.addComponent<MiddlePanel>();
    // With a banner 860 wide, Mid is at x 210, Left at -900 and Rignt at 1320, so an item at
    // either side lies wholly outside the 1280 wide band.
    carousel.Mid = {(1280 - kBanner.x) / 2, 0};
    carousel.Left = {-kBanner.x - 40, 0};
    carousel.Rignt = {1280 + 40, 0};
    carousel.OneOnOne =
        &bannerItem(band, "OneOnOne", "One on one", "Two seats, head to head. Tap to play.", Palette::royal, 1, hub);
    carousel.friends = &bannerItem(band, "friends", "Play with friends", "Open a private table and share its number.",
                                   Palette::accent, 27, hub);
    carousel.practice = &bannerItem(band, "practice", "Practice", "Free chips, no money. Learn at your pace.",
                                    Palette::secondary, 40, hub);
    // The middle banner covers x 210 to 1070. This arrow ends at 154 and the right one starts at
    // 1126, so neither hides any of it.
    carousel.LeftBtn = &Widgets::button(
        band, "LeftBtn", "\u2039", {90, 70}, {64, 64}, [&carousel] { carousel.LeftClick(); }, Palette::bar);
    carousel.RightBtn = &Widgets::button(
        band, "RightBtn", "\u203a", {1126, 70}, {64, 64}, [&carousel] { carousel.RightClick(); }, Palette::bar);
    Node& dots = band.addChild("Indicator");
    carousel.Indicator = &dots;
    dots.position = {580, kBanner.y + 12};
    dots.size = {120, 20};
    // One dot for each of the three banners, at x 10, 54 and 98; the last ends at 118 of the row's
    // 120.
    for (int i = 0; i < 3; ++i)
        Widgets::icon(dots, "Dot" + std::to_string(i), {i * 44.0f + 10, 0}, {20, 20}, Pictures::dot,
                      Palette::onDarkMuted);
    // Both states use the same picture, so only the tint shows which banner is in the middle.
    carousel.selectedDot = {Pictures::dot, Palette::gold};
    carousel.unselectedDot = {Pictures::dot, Color{1, 1, 1, 0.35f}};
}

Node& gameTile(Node& canvas, const std::string& name, float x, const std::string& title, const std::string& line,
               const std::string& caption, Color buttonTint, std::function<void()> onPlay) {
    // Tiles are 360 wide and buildTiles puts them at 40, 460 and 880, which leaves gaps of 60 and
    // an edge of 40 on both sides. Between the line, which ends at y 92, and the button at 226 the
    // tile is left free for the caller's picture.
    Node& tile = Widgets::panel(canvas, name, {x, 384}, {360, 300}, Palette::tile, Pictures::raised);
    Widgets::label(tile, "Title", title, {20, 14}, {320, 48}, TypeScale::heading, Palette::onDark).text()->bold = true;
    Widgets::label(tile, "Line", line, {20, 62}, {320, 30}, TypeScale::caption, Palette::onDarkFaint);
    Widgets::button(tile, "PlayBtn", caption, {80, 226}, {200, 56}, std::move(onPlay), buttonTint);
    return tile;
}

void buildTiles(Node& canvas, MainLobby& hub) {
    Node& rummy = gameTile(canvas, "RummyTile", 40, "Rummy", "13 cards: Points, Pool and Deals", "Play",
                           Palette::accent, [&hub] { hub.RummyAction(); });
    cardFan(rummy, {90, 96}, 14, 3, 4, 80);
    Node& roulette = gameTile(canvas, "RouletteTile", 460, "Roulette", "Not offered in this app", "About",
                              Palette::secondary, [&hub] { hub.RoulletAction(); });
    wheel(roulette, {180, 160}, 124);
    Node& teenPatti = gameTile(canvas, "TeenPattiTile", 880, "Teen Patti", "Not offered in this app", "About",
                               Palette::secondary, [&hub] { hub.TeenpattiAction(); });
    cardFan(teenPatti, {110, 96}, 41, 4, 3, 80);
}

}  // namespace

void HubLayout::build(Node& root) {
    AccountSharedObjects::addTo(root);
    Node& canvas = root.addChild("Canvas");
    canvas.size = {1280, 720};
    canvas.addImage(Pictures::felt).tint = Palette::felt;
    // Kept inactive while its parts are added, so the hub does not run before its last pointer,
    // MenuBar, is set.
    canvas.setActive(false);

    auto& hub = canvas.addComponent<MainLobby>();
    buildTopBar(canvas, hub);
    buildCarousel(canvas, hub);
    buildTiles(canvas, hub);
    // Built after the bar, the carousel and the tiles, so the menu comes later among the canvas's
    // children and lies over them.
    MenuScript& menu = MenuLayout::build(canvas);
    hub.MenuBar = &menu.node();
    canvas.setActive(true);
}

void HubLayout::buildNotOffered(Node& root, const char* game, const char* backTo) {
    Node& canvas = root.addChild("Canvas");
    canvas.size = {1280, 720};
    canvas.addImage(Pictures::felt).tint = Palette::felt;
    auto& screen = canvas.addComponent<GameNotOffered>();
    // The component keeps its own string, so the pointer passed in only has to last for this call.
    screen.backTo = backTo;
    Node& card = Widgets::panel(canvas, "Box", {290, 190}, {700, 340}, Palette::cream, Pictures::raised);
    Widgets::label(card, "Title", game, {20, 24}, {660, 60}, TypeScale::title, Palette::ink).text()->bold = true;
    Widgets::label(card, "Message", std::string(game) + " is not offered in this app. Only rummy is played here.",
                   {40, 100}, {620, 110}, TypeScale::body + 2, Palette::inkSoft);
    Widgets::button(
        card, "BackBtn", "Back", {250, 240}, {200, 64}, [&screen] { screen.BackAction(); }, Palette::primary);
}

// The hub's build function fits as it is, while the other screens need a game name and a way back,
// which the lambdas supply. The roulette table leads back to the roulette lobby and that one to
// the hub, so going back twice from the table ends at the hub.
void HubLayout::registerScreens(engine::Engine& engine) {
    engine.registerScreen(MainLobby::kScreen, build);
    engine.registerScreen(MainLobby::kRoulletLobby,
                          [](Node& root) { buildNotOffered(root, "Roulette", MainLobby::kScreen); });
    engine.registerScreen("Roulette_GameScene",
                          [](Node& root) { buildNotOffered(root, "Roulette", MainLobby::kRoulletLobby); });
    engine.registerScreen(MainLobby::kTeenpattiLobby,
                          [](Node& root) { buildNotOffered(root, "Teen Patti", MainLobby::kScreen); });
}
