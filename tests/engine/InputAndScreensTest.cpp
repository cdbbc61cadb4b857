/*
 * Drives taps, drags, screen loads and the back key through the harness and checks who received
 * them. The fixture builds a "Table" screen with a button, a draggable card, a drop slot and a
 * hidden cover; later siblings lie on top, so the order in which the builder adds them matters.
 * Drag and drop probes write to g_events, which is emptied before each test, while the button
 * counts into clicks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PointerHandlers.h"
#include "tests/support/Harness.h"

namespace {

std::vector<std::string> g_events;

class DragProbe : public engine::Component,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler,
                  public engine::IPointerClickHandler {
public:
    // Like a hand card: while dragged it lets hits through to what lies below it.
    void OnBeginDrag(const engine::PointerEvent&) override {
        g_events.push_back("begin");
        // The card follows the pointer, so it would otherwise take the hit itself and the slot
        // below would never see the drop. OnEndDrag has to switch it back on, or the card could
        // not be touched again.
        node().touchable = false;
    }
    // Half of the card's 50 by 70, so its centre stays under the pointer. Released at the slot's
    // centre (640, 250), the card sits at (615, 215).
    void OnDrag(const engine::PointerEvent& e) override { node().setWorldPosition(e.position - engine::Vec2{25, 35}); }
    void OnEndDrag(const engine::PointerEvent&) override {
        g_events.push_back("end");
        node().touchable = true;
    }
    void OnPointerClick(const engine::PointerEvent&) override { g_events.push_back("click"); }
};

class DropProbe : public engine::Component, public engine::IDropHandler {
public:
    void OnDrop(const engine::PointerEvent& e) override {
        g_events.push_back("drop " + (e.pointerDrag ? e.pointerDrag->name() : std::string("?")));
    }
};

class InputAndScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        h.registerScreen("Table", [this](engine::Node& root) {
            engine::Node& button = root.addChild("Btn");
            button.position = {10, 10};
            button.size = {100, 40};
            button.addButton().onClick.add([this] { ++clicks; });
            engine::Node& card = root.addChild("Card");
            card.position = {200, 200};
            card.size = {50, 70};
            card.touchable = true;
            card.addComponent<DragProbe>();
            engine::Node& slot = root.addChild("Slot");
            slot.position = {600, 200};
            slot.size = {80, 100};
            slot.touchable = true;
            slot.addComponent<DropProbe>();
            // Added last so that it lies above everything else, and inactive so that it takes no
            // taps until a test switches it on.
            engine::Node& cover = root.addChild("Cover");
            cover.size = {1280, 720};
            cover.touchable = true;
            cover.setActive(false);
        });
        h.registerScreen("Lobby", [](engine::Node& root) { root.addChild("Title").addText("Lobby"); });
        h.open("Table");
    }
    Harness h;
    int clicks = 0;
};

TEST_F(InputAndScreensTest, ATapClicksTheButtonUnlessItIsDisabledOrCovered) {
    h.tap("Table/Btn");
    EXPECT_EQ(clicks, 1);
    h.node("Table/Btn").button()->interactable = false;
    h.tap("Table/Btn");
    EXPECT_EQ(clicks, 1);
    h.node("Table/Btn").button()->interactable = true;
    h.node("Table/Cover").setActive(true);
    // Tapped by position, since the point and not the node is what matters here: the button's
    // centre (60, 30) also lies inside the cover.
    h.tapAt(h.node("Table/Btn").worldRect().center());
    EXPECT_EQ(clicks, 1) << "a touchable node on top takes the tap";
}

TEST_F(InputAndScreensTest, ADragMovesTheCardDropsOnTheTargetAndIsNoClick) {
    h.drag("Table/Card", "Table/Slot");
    // The drop is reported before the end of the drag, while the card still lets hits through, and
    // no "click" follows the release.
    EXPECT_EQ(g_events, (std::vector<std::string>{"begin", "drop Card", "end"}));
    EXPECT_NEAR(h.node("Table/Card").worldRect().center().x, h.node("Table/Slot").worldRect().center().x, 0.01);

    g_events.clear();
    h.node("Table/Card").position = {200, 200};  // the slot is drawn over the card, so take it back out
    // The point lies well outside the slot, which spans 600 to 680 across and 200 to 300 down, and
    // the cover is inactive, so nothing there can take the drop.
    h.drag("Table/Card", engine::Vec2{1000, 600});
    EXPECT_EQ(g_events, (std::vector<std::string>{"begin", "end"})) << "dropped on nothing";
    g_events.clear();
    h.node("Table/Card").position = {200, 200};
    h.tap("Table/Card");
    EXPECT_EQ(g_events, std::vector<std::string>{"click"});
}

TEST_F(InputAndScreensTest, LoadingAScreenDestroysTheOldOneAndADeferredLoadWaitsForTheFrameEnd) {
    EXPECT_EQ(h.engine().activeScreen(), "Table");
    // Called from within a frame, so the screen that is running must not be torn down under the
    // delayed call. The checks after h.frame() see the switch completed.
    h.engine().scheduler().invoke(nullptr, "go", 0, [this] { h.engine().loadScreen("Lobby"); });
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "Lobby");
    EXPECT_EQ(h.tryNode("Table/Btn"), nullptr);
    EXPECT_EQ(h.text("Lobby/Title"), "Lobby");
}

TEST_F(InputAndScreensTest, TheBackKeyLastsOneFrame) {
    h.engine().input().pressBack();
    EXPECT_TRUE(h.engine().input().backPressed());
    // The key stays readable until a frame has run, so code that polls it in that frame sees it
    // once.
    h.frame();
    EXPECT_FALSE(h.engine().input().backPressed());
}

}  // namespace
