/*
 * Builds the widget tree of the player's hand and wires its parts together. The groups layer is
 * made before the row so that the row's holder can be given the strip manager. Holder and manager
 * receive build functions instead of finished widgets, because they create their own pools.
 * Scripts reach their child widgets through the pointers set here.
 */
#include "hand/HandLayout.h"

#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/Widgets.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardGroupManager.h"
#include "hand/CardGroupScript.h"
#include "hand/CardHolderScript.h"
#include "hand/Draggable.h"
#include "hand/HandPointText.h"
#include "hand/SpaceScript.h"

namespace Pellora {

CardHolderScript& HandLayout::build(engine::Node& parent) {
    engine::Node& hand = parent.addChild("Hand");
    hand.position = {60, 480};
    hand.size = {1160, 220};

    engine::Node& groups = hand.addChild("CardGroups");
    groups.size = hand.size;
    auto& manager = groups.addComponent<CardGroupManager>();
    manager.groupStripSample = buildStrip;

    engine::Node& row = hand.addChild("CardHolder");
    row.position = {0, 40};
    // Fourteen cards of 70 and six separators of 30 need 980 + 180 = 1160, exactly this width, so
    // changing a widget width or a pool size means changing this too.
    row.size = {1160, kCardHeight};
    row.addHorizontalLayout(0);
    auto& holder = row.addComponent<CardHolderScript>();
    // Both builders must be set before the holder starts, as it fills its pools with them.
    holder.cardSample = buildCard;
    holder.spaceSample = buildSpace;
    holder._cardManager = &manager;

    engine::Node& notice = hand.addChild("MaxGroup");
    notice.position = {430, 0};
    notice.size = {300, 36};
    notice.addText("No more groups can be made").fontSize = 20;
    notice.setActive(false);
    holder.maxGroup = &notice;

    engine::Node& points = hand.addChild("Point_Score");
    points.position = {0, 0};
    points.size = {120, 36};
    points.addText("0").alignment = engine::Text::Align::Left;
    points.addComponent<HandPointText>();
    return holder;
}

void HandLayout::buildCard(engine::Node& widget) {
    widget.size = {kCardWidth, kCardHeight};
    widget.addImage("cards/-1");
    widget.touchable = true;
    // The strip comes first: a group strip is placed where the first card's first child stands.
    engine::Node& strip = widget.addChild("Strip");
    // Starts 2 units past the card's own height, at 102, so the strip does not overlap the face.
    strip.position = {0, kCardHeight + 2};
    strip.size = {kCardWidth, 8};
    strip.addImage();
    // Hidden through alpha and not by deactivating, so the node stays active in its place.
    strip.color.a = 0;
    engine::Node& jokerIcon = widget.addChild("JokerIcon");
    jokerIcon.position = {kCardWidth - 24, 4};
    jokerIcon.size = {20, 20};
    // A round purple badge with a "J": the wild cards of the deal, whatever their face says.
    jokerIcon.addImage(Pictures::pill);
    jokerIcon.color = Palette::cardJoker;
    Widgets::label(jokerIcon, "Text", "J", {0, 0}, jokerIcon.size, 13, Palette::onDark);
    jokerIcon.setActive(false);
    auto& card = widget.addComponent<Card>();
    card.Strip = &strip;
    card.JokerIcon = &jokerIcon;
    // Has to sit on the same node as Card, which Draggable looks up there at the start of a drag
    // to hide the strip.
    widget.addComponent<Draggable>();
}

void HandLayout::buildSpace(engine::Node& widget) {
    // A separator has no picture; its width alone opens the gap between two groups.
    widget.size = {kSpaceWidth, kCardHeight};
    widget.addComponent<SpaceScript>();
}

void HandLayout::buildStrip(engine::Node& widget) {
    widget.size = {CardGroupScript::kExtraWidth, CardGroupScript::kHeight};
    widget.addImage();
    engine::Node& label = widget.addChild("GroupType");
    label.position = {24, 0};
    label.size = {80, CardGroupScript::kHeight};
    label.addText().fontSize = 14;
    // Label and icon both start hidden, so a fresh strip shows no verdict.
    label.setActive(false);
    engine::Node& icon = widget.addChild("TypeIcon");
    icon.size = {CardGroupScript::kHeight, CardGroupScript::kHeight};
    icon.addImage("icons/check");
    icon.setActive(false);
    auto& script = widget.addComponent<CardGroupScript>();
    script.GroupType = &label;
    script.TypeIcon = &icon;
}

}  // namespace Pellora
