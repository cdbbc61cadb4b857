/*
 * Assembles three pop-ups the same way: a centred modal card, a component added to its dim layer,
 * then texts and buttons whose callbacks call that component. The component sits on the dim layer
 * so that deactivating its own node hides the whole pop-up. Each builder returns the component.
 */
#include "chrome/SmallPopUpsLayout.h"

#include <string>

#include "chrome/InfoPopUp.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/RateApplication.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "chrome/quitApplication.h"
#include "engine/Node.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kButton{180, 58};

Node& centredCard(Node& parent, const std::string& name, Vec2 size) {
    // Centres the card on the 1280x720 canvas: a 620x300 card lands at (330, 210).
    return Modal::build(parent, name, {(1280 - size.x) / 2, (720 - size.y) / 2}, size);
}

// One page of rules: a heading and a paragraph, filling the card's middle.
Node& rulesPage(Node& card, const std::string& name, const std::string& heading, const std::string& text) {
    // Every page gets the same place on the card, so pages overlap and only one may be shown at a
    // time. A page ends at y 320, just above the close button at 340.
    Node& page = card.addChild(name);
    page.position = {30, 20};
    page.size = {640, 300};
    Modal::title(page, heading, {0, 0}, {640, 56});
    Modal::message(page, "Text", text, {0, 66}, {640, 220}, TypeScale::body);
    return page;
}

}  // namespace

quitApplication& SmallPopUpsLayout::buildQuitApplication(Node& parent) {
    Node& card = centredCard(parent, "quitApplication", {620, 300});
    auto& quit = card.parent()->addComponent<quitApplication>();
    Modal::title(card, "Quit", {20, 18}, {580, 56});
    Modal::message(card, "Message", quitApplication::kQuestion, {30, 90}, {560, 80}, TypeScale::body);
    // Two 180 wide buttons at 110 and 330 leave 40 between them and 110 at either side of the 620
    // wide card. The rate panel uses the same columns.
    Widgets::button(
        card, "YesBtn", "Quit", {110, 206}, kButton, [&quit] { quit.yesAction(); }, Palette::danger);
    Widgets::button(
        card, "NoBtn", "Stay", {330, 206}, kButton, [&quit] { quit.noAction(); }, Palette::primary);
    return quit;
}

RateApplication& SmallPopUpsLayout::buildRatePanel(Node& parent) {
    Node& card = centredCard(parent, "RatePanel", {620, 340});
    auto& rate = card.parent()->addComponent<RateApplication>();
    rate.colorStar = Palette::gold;
    Modal::title(card, "Enjoying the game?", {20, 18}, {580, 56});
    Modal::message(card, "Message", "Tell us how we are doing.", {30, 78}, {560, 40}, TypeScale::body);
    // The order must follow the star numbers, since the loop pairs entry i with the node "Star" i
    // + 1.
    void (RateApplication::*actions[])() = {&RateApplication::star1Action, &RateApplication::star2Action,
                                            &RateApplication::star3Action, &RateApplication::star4Action,
                                            &RateApplication::star5Action};
    for (int i = 0; i < 5; ++i) {
        Node& star = card.addChild("Star" + std::to_string(i + 1));
        // Stars start at 95, 183, 271, 359 and 447; the last ends at 525, so both sides keep a 95
        // pixel margin.
        star.position = {95.0f + i * 88.0f, 128};
        star.size = {78, 78};
        engine::Text& glyph = star.addText("\u2605");
        glyph.fontSize = 64;
        // Unlit stars are grey; the first one's action later replaces this with colorStar.
        glyph.color = Palette::cardEdge;
        // The member pointer is copied into the callback because both the array and i are gone by
        // the time a star is tapped. The component is held by reference and shares the dim layer's
        // subtree with the button.
        star.addButton().onClick.add([&rate, action = actions[i]] { (rate.*action)(); });
        rate.stars[static_cast<std::size_t>(i)] = &star;
    }
    Widgets::button(
        card, "NowBtn", "Rate now", {110, 246}, kButton, [&rate] { rate.NowAction(); }, Palette::accent);
    Widgets::button(
        card, "LaterBtn", "Later", {330, 246}, kButton, [&rate] { rate.LaterAction(); }, Palette::secondary);
    return rate;
}

InfoPopUp& SmallPopUpsLayout::buildInfoPopUp(Node& parent) {
    Node& card = centredCard(parent, "InfoPopUp", {700, 420});
    auto& info = card.parent()->addComponent<InfoPopUp>();
    // The component picks the visible page through these three pointers when it is enabled, so
    // each must point to the page for its own kind of game.
    info.PointInfo = &rulesPage(card, "PointInfo", "Points Rummy",
                                "One deal decides the game. Arrange your 13 cards in sequences and sets, with at "
                                "least two sequences, one of them pure, and show. Every other player pays the "
                                "points left in their hand at the table's value of a point.");
    info.DealInfo = &rulesPage(card, "DealInfo", "Deals Rummy",
                               "A set number of deals, 2, 3 or 6. The winner of each deal takes the other players' "
                               "points as chips; whoever holds the most chips after the last deal wins the prize.");
    info.PoolInfo = &rulesPage(card, "PoolInfo", "Pool Rummy",
                               "Deals go on until one player is left. Your points add up from deal to deal, and "
                               "reaching 101 (or 201 in a 201 pool) puts you out. The last player at the table wins "
                               "the pool.");
    // (700 - 180) / 2 = 260 centres the button on this wider card.
    Widgets::button(
        card, "CloseBtn", "Close", {260, 340}, kButton, [&info] { info.ClosePopUp(); }, Palette::secondary);
    return info;
}
