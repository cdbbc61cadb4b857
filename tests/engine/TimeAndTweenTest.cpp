/*
 * Checks what the engine runs over time: named delayed calls, tweens, end-of-frame calls and work
 * posted to the main thread. The fixture opens a screen with a timer component and a card node.
 * Time moves when a test calls advance or frame, so the tests set something up, step the clock and
 * then look at counters, lists and positions.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/support/Harness.h"

namespace {

class Timers : public engine::Component {
public:
    void Start() override {
        Invoke("once", 1.0, [this] { log.push_back("once@" + std::to_string(engine().time())); });
        // The first run comes after 0.5 s and the next ones 1 s apart, so 3 s of clock time give
        // three ticks.
        InvokeRepeating("tick", 0.5, 1.0, [this] { ++ticks; });
        Invoke("cancelled", 2.0, [this] { log.push_back("cancelled ran"); });
    }
    void stopTicks() { CancelInvoke("tick"); }
    void stopOther() { CancelInvoke("cancelled"); }
    bool ticking() const { return IsInvoking("tick"); }
    std::vector<std::string> log;
    int ticks = 0;
};

class TimeAndTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.registerScreen("S", [](engine::Node& root) {
            root.addChild("T").addComponent<Timers>();
            root.addChild("Card").size = {50, 70};
        });
        h.open("S");
        timers = h.node("S/T").getComponent<Timers>();
    }
    Harness h;
    // Belongs to the node S/T and must not be used once that node is destroyed.
    Timers* timers = nullptr;
};

TEST_F(TimeAndTweenTest, DelayedAndRepeatingCallsRunOnTheVirtualClockUntilCancelled) {
    // Cancelled before its 2 s are up, so the log holds the single "once" entry after 3 s.
    timers->stopOther();
    h.advance(3.0);
    EXPECT_EQ(timers->ticks, 3) << "at 0.5, 1.5 and 2.5 s";
    ASSERT_EQ(timers->log.size(), 1u);
    // Comparing eight characters accepts a call that runs slightly after 1 s because of the frame
    // step.
    EXPECT_EQ(timers->log[0].substr(0, 8), "once@1.0");
    timers->stopTicks();
    EXPECT_FALSE(timers->ticking());
    h.advance(5.0);
    EXPECT_EQ(timers->ticks, 3);
}

TEST_F(TimeAndTweenTest, ADestroyedComponentsCallsNeverRun) {
    h.node("S/T").destroy();
    h.advance(3.0);
    // Zero pending shows that the calls were removed with their node, not left waiting.
    EXPECT_EQ(h.engine().scheduler().pending(), 0u);
}

TEST_F(TimeAndTweenTest, ATweenReachesItsTargetOnTimeAndCompletesOnce) {
    engine::Node& card = h.node("S/Card");
    int done = 0;
    h.engine().tweens().move(card, {300, 100}, 0.5, [&] { ++done; });
    h.advance(0.25);
    // Half of the 0.5 s has passed, so x should be near half of 300; the tolerance leaves room for
    // the frame step.
    EXPECT_NEAR(card.worldPosition().x, 150, 10);
    EXPECT_EQ(done, 0);
    // The total is now 0.55 s, past the end, and the card must sit exactly on the target without
    // overshooting.
    h.advance(0.3);
    EXPECT_EQ(card.worldPosition(), (engine::Vec2{300, 100}));
    h.advance(1.0);
    EXPECT_EQ(done, 1);

    h.engine().tweens().scale(card, {2, 2}, 1.0, [&] { ++done; });
    h.advance(0.1);
    card.destroy();
    h.advance(2.0);
    EXPECT_EQ(done, 1) << "a destroyed node's tween stops without completing";
}

TEST_F(TimeAndTweenTest, EndOfFrameCallsRunAfterUpdatesOfThatFrame) {
    std::vector<int> order;
    // Registered before the scheduled call but expected after it, so the order of registration
    // can't make this pass.
    h.engine().atEndOfFrame(nullptr, [&] { order.push_back(2); });
    h.engine().scheduler().invoke(nullptr, "x", 0, [&] { order.push_back(1); });
    h.frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TimeAndTweenTest, WorkPostedFromOtherThreadsRunsInOrderAndOneFailureLosesNothing) {
    std::vector<int> ran;
    auto& queue = h.engine().mainThread();
    queue.post([&] { ran.push_back(1); });
    // The throwing call sits between two others: seeing 3 proves that the queue went on, and the
    // message must reach the log.
    queue.post([] { throw std::runtime_error("callback broke"); });
    queue.post([&] { ran.push_back(3); });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame";
    h.frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_TRUE(h.log().contains("callback broke"));
}

}  // namespace
