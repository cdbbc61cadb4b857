/*
 * Deals hands written in a short text notation and checks how the card row, the group strips and
 * dragging react. Several tests start from the same sorted thirteen-card hand, act on it through
 * pointer input, a chat message or a direct call, and read the row back in the same notation,
 * where | is a separator. Labels, icons and colours are looked up by node path, so the strip
 * numbers must follow the order of the groups. The last test builds its own containers to try
 * CardDrag with DropHandler.
 */
#include <gtest/gtest.h>

#include <string>

#include "hand/CardDrag.h"
#include "hand/CardGroupManager.h"
#include "hand/CardGroupScript.h"
#include "hand/Draggable.h"
#include "hand/DropHandler.h"
#include "link/GameController.h"
#include "tests/hand/HandFixture.h"

namespace {

using Pellora::GameController;

class HandWidgetsTest : public ::testing::Test, public HandFixture {
protected:
    // Only a prefix: the helpers append the strip number, so the third group is read from Group2
    // and its children GroupType and TypeIcon.
    static constexpr const char* kStrips = "HandTest/Canvas/Hand/CardGroups/Group";

    // Sorts into 3D 4D 6D 9D* | 9H 10H JH | 2C 3C 4C 5C | 7S KS.
    void takeSortedHand() {
        // The star marks 9D as a joker. It fills the gap at 5D in 3D 4D 6D, which is why the first
        // group is labelled Impure and not Pure.
        take("JH 4C 9D* 10H 2C 3D 9H 5C KS 3C 4D 7S 6D");
        GameController::sortHandCard();
        h.frame();
    }
    bool stripShown(int n) const { return h.shown(kStrips + std::to_string(n)); }
    std::string label(int n) const { return h.text(kStrips + std::to_string(n) + "/GroupType"); }
    bool labelShown(int n) const { return h.shown(kStrips + std::to_string(n) + "/GroupType"); }
    bool iconShown(int n) const { return h.shown(kStrips + std::to_string(n) + "/TypeIcon"); }
    // The colour is read from the card's own Strip child, not from the group's node. An alpha of 0
    // means that the card shows no verdict.
    engine::Color stripColour(const std::string& card) const { return h.node(pathOf(card) + "/Strip").color; }
    // Dereferenced without a check, so n must be an existing strip. Tests compare card colours
    // with the fields of this component, so a new palette does not break them.
    Pellora::CardGroupScript& strip(int n) const {
        return *h.node(kStrips + std::to_string(n)).getComponent<Pellora::CardGroupScript>();
    }
};

TEST_F(HandWidgetsTest, StripsShowIconsBeforeTheFirstSortAndLabelsAfterIt) {
    take("JH 4C 9D* 10H 2C 3D 9H 5C KS 3C 4D 7S 6D");
    EXPECT_TRUE(stripShown(0));
    EXPECT_TRUE(iconShown(0));
    EXPECT_FALSE(labelShown(0));
    EXPECT_EQ(label(0), "");
    EXPECT_FALSE(stripShown(1));
    // The unsorted hand is a single group under strip 0 and has no verdict yet, so its cards stay
    // uncoloured.
    EXPECT_EQ(stripColour("JH").a, 0);

    GameController::sortHandCard();
    h.frame();
    EXPECT_EQ(row(), "3D 4D 6D 9D* | 9H 10H JH | 2C 3C 4C 5C | 7S KS");
    EXPECT_EQ(label(0), "Impure");
    EXPECT_EQ(label(1), "Pure");
    EXPECT_EQ(label(2), "Pure");
    EXPECT_EQ(label(3), "Invalid");
    EXPECT_EQ(h.sprite(std::string(kStrips) + "3/TypeIcon"), "icons/cross");
    EXPECT_EQ(h.sprite(std::string(kStrips) + "1/TypeIcon"), "icons/check");
    EXPECT_EQ(stripColour("JH"), strip(1)._pure);
    EXPECT_EQ(stripColour("KS"), strip(3)._invalid);
    // Four groups use strips 0 to 3, so the next one stays hidden until a fifth group appears.
    EXPECT_FALSE(stripShown(4));

    take("| 8S");  // a drawn card stands alone: no label and no colour, the icon still shows
    EXPECT_TRUE(stripShown(4));
    EXPECT_TRUE(iconShown(4));
    EXPECT_FALSE(labelShown(4));
    EXPECT_EQ(stripColour("8S").a, 0);
}

TEST_F(HandWidgetsTest, TheServersVerdictRelabelsOnlyTheLocalPlayersGroup) {
    takeSortedHand();
    // Each of these three messages misses on one point: another player's id, a VALUE of 9, and a
    // group number that is not a number. The label must survive all of them.
    h.chat(nlohmann::json{{"TAG", "GROUP_INFO"}, {"PLAYER", "78"}, {"GROUP_NUMBER", "3"}, {"VALUE", "4"}});
    h.chat(nlohmann::json{{"TAG", "GROUP_INFO"}, {"PLAYER", kMe}, {"GROUP_NUMBER", "3"}, {"VALUE", "9"}});
    h.chat(nlohmann::json{{"TAG", "GROUP_INFO"}, {"PLAYER", kMe}, {"GROUP_NUMBER", "x"}, {"VALUE", "4"}});
    EXPECT_EQ(label(3), "Invalid");
    // Numbers are accepted as well as digits in strings. 7S KS is no set by its cards, yet label
    // and colour follow the server's VALUE of 4.
    h.chat(nlohmann::json{{"TAG", "GROUP_INFO"}, {"PLAYER", kMe}, {"GROUP_NUMBER", 3}, {"VALUE", 4}});
    EXPECT_EQ(label(3), "SET");
    EXPECT_EQ(stripColour("KS"), strip(3)._set);
    EXPECT_EQ(label(2), "Pure");
}

TEST_F(HandWidgetsTest, DraggingACardMovesItWhereThePlaceholderStood) {
    takeSortedHand();
    // Taken before the drag, while 4D still stands in its sorted place. Dropping KS at the left
    // edge of this rectangle puts it ahead of 4D, giving 3D KS 4D.
    const engine::Rect target = h.node(pathOf("4D")).worldRect();
    h.drag(pathOf("KS"), engine::Vec2{target.x, target.y + 10});
    EXPECT_EQ(row(), "3D KS 4D 6D 9D* | 9H 10H JH | 2C 3C 4C 5C | 7S");
    EXPECT_FALSE(Pellora::Draggable::Hold);
    EXPECT_EQ(h.tryNode(std::string(kRow) + "/Placeholder"), nullptr);
    const engine::Node& ks = h.node(pathOf("KS"));
    EXPECT_TRUE(ks.touchable);
    // A lifted card leaves the row's line, so it must come back to the same height as a card that
    // never moved.
    EXPECT_EQ(ks.position.y, h.node(pathOf("3D")).position.y);
    EXPECT_EQ(label(0), "Invalid") << "the strips follow the new row";
    EXPECT_FALSE(labelShown(3)) << "7S now stands alone";
}

TEST_F(HandWidgetsTest, ACardDroppedAtItsOwnPlaceStaysThere) {
    takeSortedHand();
    const std::string before = row();
    const engine::Rect start = h.node(pathOf("6D")).worldRect();
    // The drop point is 12 across and 30 along y from the card's centre, too little to pass a
    // neighbour, so the order must not change.
    h.drag(pathOf("6D"), engine::Vec2{start.center().x + 12, start.center().y - 30});
    EXPECT_EQ(row(), before);
    EXPECT_FALSE(Pellora::Draggable::Hold);
    EXPECT_EQ(h.node(pathOf("6D")).parent(), &h.node(kRow));
    EXPECT_EQ(label(0), "Impure");
}

TEST_F(HandWidgetsTest, AnEmptyGroupGetsNoStrip) {
    takeSortedHand();
    EXPECT_TRUE(stripShown(3));
    // The row as it stands for one fixed step after a drag empties a group: two separators in a row.
    std::vector<engine::Node*> slots;
    bool doubled = false;
    // An active child without a Card component is a separator. The first one is listed twice, so
    // the list reads 9D* | | 9H with an empty group in between.
    for (const auto& slot : h.node(kRow).children()) {
        slots.push_back(slot.get());
        if (!doubled && slot->activeSelf() && !slot->getComponent<Pellora::Card>()) {
            slots.push_back(slot.get());
            doubled = true;
        }
    }
    // Called directly because the doubled separator exists only in this list, not in the row. The
    // empty group must not use up a number: 9H 10H JH still gets strip 1.
    h.node("HandTest/Canvas/Hand/CardGroups").getComponent<Pellora::CardGroupManager>()->CreateGroup(slots);
    EXPECT_EQ(label(0), "Impure");
    EXPECT_EQ(label(1), "Pure");
    EXPECT_EQ(label(3), "Invalid");
    EXPECT_FALSE(stripShown(4)) << "four groups, four strips";
}

TEST_F(HandWidgetsTest, TheArrangementSentDuringADragKeepsTheDraggedCardInItsPlace) {
    takeSortedHand();
    auto& input = h.engine().input();
    const std::string jh = pathOf("JH");
    // During the drag the card hangs directly under Hand, so its path there is built from the node
    // name before the pointer goes down.
    const std::string lifted = "HandTest/Canvas/Hand/" + h.node(jh).name();
    const engine::Vec2 from = h.node(jh).worldRect().center();
    input.pointerDown(from);
    // The pointer moves 80 along y but only 6 across, so JH is lifted while its place in the row
    // stays the same.
    input.pointerMove(from + engine::Vec2{3, -40});
    input.pointerMove(from + engine::Vec2{6, -80});
    h.frame();
    ASSERT_TRUE(Pellora::Draggable::Hold);
    const std::int32_t dragged = h.node(lifted).getComponent<Pellora::Card>()->CardID;
    // Sent while the card is still held, when JH is not among the row's children and its place has
    // to be filled in.
    GameController::sendCardToServer();
    ASSERT_EQ(h.sentMessages().size(), 1u);
    const nlohmann::json value = h.sentMessages()[0]["VALUE"];
    // Thirteen cards and three separators make 16 entries. Four cards, a separator, 9H and 10H
    // come before JH, which puts it at index 7.
    ASSERT_EQ(value.size(), 16u);
    EXPECT_EQ(value[7], std::to_string(dragged)) << value.dump();
    EXPECT_FALSE(h.node(lifted).touchable) << "the dragged card stays lifted and ignores touches until it is dropped";
    input.pointerUp(from + engine::Vec2{6, -80});
    h.frame();
    EXPECT_EQ(row(), "3D 4D 6D 9D* | 9H 10H JH | 2C 3C 4C 5C | 7S KS");
}

TEST_F(HandWidgetsTest, SeparatorsNeverLeaveAnEmptyGroupOrStandAtTheEnds) {
    take("| 2D 3D | | 4D |");
    // Surplus separators are removed as time passes, not at the deal, so the clock has to run
    // before the row is read.
    h.advance(0.05);
    EXPECT_EQ(row(), "2D 3D | 4D");
    EXPECT_TRUE(h.log().contains("Hide Space at 0"));
}

TEST_F(HandWidgetsTest, AnItemDraggedOntoAnotherContainerSettlesThere) {
    engine::Node& canvas = h.node("HandTest/Canvas");
    engine::Node* boxes[2];
    for (int i = 0; i < 2; ++i) {
        engine::Node& box = canvas.addChild("Box" + std::to_string(i));
        // Boxes 300 wide start 400 apart, which leaves a gap of 100, so a drop point can lie in
        // one box at most.
        box.position = {100.0f + 400.0f * static_cast<float>(i), 100};
        box.size = {300, 100};
        box.touchable = true;
        box.addHorizontalLayout(0);
        box.addComponent<Pellora::DropHandler>().index = i;
        boxes[i] = &box;
    }
    // B is never dragged. It keeps Box0 at exactly one child after A leaves, so a leftover
    // placeholder would show up as a second.
    for (const char* name : {"A", "B"}) {
        engine::Node& item = boxes[0]->addChild(name);
        item.size = {60, 100};
        item.touchable = true;
        item.addComponent<Pellora::CardDrag>();
    }
    // Gives the horizontal layout a frame to place A and B before the drag aims at A.
    h.frame();
    h.drag("HandTest/Canvas/Box0/A", boxes[1]->worldRect().center());
    ASSERT_NE(h.tryNode("HandTest/Canvas/Box1/A"), nullptr);
    EXPECT_TRUE(h.node("HandTest/Canvas/Box1/A").touchable);
    EXPECT_EQ(boxes[0]->childCount(), 1u) << "no placeholder is left behind";
    EXPECT_EQ(boxes[1]->childCount(), 1u);
    EXPECT_TRUE(h.log().contains("A was dropped on Box1"));
}

}  // namespace
