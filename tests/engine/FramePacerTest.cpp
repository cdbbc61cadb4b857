#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/FramePacer.h"
#include "engine/Node.h"
#include "tests/support/Harness.h"

namespace {

constexpr double kDisplayFrame = 1.0 / 60;

// Turns a node a little every fixed step while its node is shown, like the loading spinners.
class Spinner : public engine::Component {
public:
    void FixedUpdate() override { node().rotation += 6; }
};

// A timer of a hidden spinner, due a hundred times a second.
class HiddenTicker : public engine::Component {
public:
    void Start() override {
        InvokeRepeating("spin", 0.01, 0.01, [this] {
            if (node().child("Ring")->activeInHierarchy()) node().child("Ring")->rotation += 3;
        });
    }
};

// A countdown text that changes once a second on a repeating call, like the turn and OTP timers.
class Countdown : public engine::Component {
public:
    void Start() override {
        InvokeRepeating("tick", 1, 1, [this] { node().text()->text = std::to_string(--left); });
    }
    int left = 100;
};

struct Rest {
    long frames = 0;
    long pictures = 0;
};

// The app's loop in virtual time: after each frame the pacer says whether to draw and how long to sleep,
// and the next frame comes after that sleep (no event arrives to wake it earlier).
Rest runLikeTheApp(Harness& h, engine::FramePacer& pacer, double seconds) {
    Rest rest;
    const double end = h.engine().time() + seconds;
    double wait = 0;
    while (h.engine().time() < end) {
        h.frame(std::max(wait, 1e-4));
        ++rest.frames;
        if (pacer.needsPicture()) ++rest.pictures;
        wait = pacer.secondsToWait(kDisplayFrame);
    }
    return rest;
}

struct Case {
    const char* what;
    std::function<void(Harness&)> start;
    long minPictures;
    long maxPictures;
    long maxFrames;
};

TEST(FramePacer, AStillScreenDrawsNothingAndRestsWhileAMovingOneDrawsEachChange) {
    const double seconds = 10;
    const long everyFrame = static_cast<long>(seconds / kDisplayFrame);
    const long fixedSteps = static_cast<long>(seconds / engine::Engine::kFixedStep);
    const long resting = static_cast<long>(seconds / engine::FramePacer::kRestSeconds) + 5;
    // After a change the loop keeps the display rate until the picture has settled.
    const long settling = static_cast<long>(engine::FramePacer::kSettleSeconds / kDisplayFrame) + 2;
    const std::vector<Case> cases = {
        {"nothing changes", [](Harness&) {}, 0, 0, resting},
        // One picture per fixed step, on frames at the display rate.
        {"a spinner turns", [](Harness& h) { h.node("S/Spinner").setActive(true); }, fixedSteps - 5, fixedSteps + 5,
         everyFrame + 5},
        {"a hidden node changes",
         [](Harness& h) { h.node("S/Hidden/Spinner").getComponent<Spinner>()->setEnabled(true); }, 0, 0, resting},
        {"a tween runs for a second",
         [](Harness& h) {
             h.engine().tweens().moveLocal(h.node("S/Card"), {400, 300}, 1.0);
         },
         55, 65, resting + 60 + settling},
        {"a hidden spinner's timer fires a hundred times a second",
         [](Harness& h) { h.node("S/Ticker").addComponent<HiddenTicker>(); }, 0, 0,
         static_cast<long>(seconds / engine::FramePacer::kStillCallSpacing) + 5},
        {"a countdown ticks each second", [](Harness& h) { h.node("S/Timer").setActive(true); }, 9, 11,
         resting + 10 * settling},
        {"work is posted from another thread",
         [](Harness& h) { h.engine().mainThread().post([&h] {
                              h.node("S/Card").position = {1, 2};
                          }); }, 1, 1,
         resting + settling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.registerScreen("S", [](engine::Node& root) {
            root.addChild("Card").size = {50, 70};
            engine::Node& spinner = root.addChild("Spinner");
            spinner.addComponent<Spinner>();
            spinner.setActive(false);
            engine::Node& hidden = root.addChild("Hidden");
            hidden.setActive(false);
            hidden.addChild("Spinner").addComponent<Spinner>().setEnabled(false);
            engine::Node& timer = root.addChild("Timer");
            timer.addText("100");
            timer.addComponent<Countdown>();
            timer.setActive(false);
            root.addChild("Ticker").addChild("Ring").setActive(false);
        });
        h.open("S");
        engine::FramePacer pacer(h.engine());
        // The first picture of the screen, then the case begins on a still screen.
        runLikeTheApp(h, pacer, 1);
        c.start(h);
        const Rest rest = runLikeTheApp(h, pacer, seconds);
        EXPECT_GE(rest.pictures, c.minPictures);
        EXPECT_LE(rest.pictures, c.maxPictures);
        EXPECT_LE(rest.frames, c.maxFrames);
    }
}

TEST(FramePacer, TheCountdownKeepsToTheClockWhileTheLoopRests) {
    Harness h;
    h.registerScreen("S", [](engine::Node& root) {
        engine::Node& timer = root.addChild("Timer");
        timer.addText("100");
        timer.addComponent<Countdown>();
    });
    h.open("S");
    engine::FramePacer pacer(h.engine());
    runLikeTheApp(h, pacer, 30.05);
    EXPECT_EQ(h.text("S/Timer"), "70");
}

TEST(FramePacer, ARequestOnItsWayAndAnExposedWindowEachAskForTheNextFrameSoon) {
    Harness h;
    h.registerScreen("S", [](engine::Node& root) { root.addChild("Card"); });
    h.open("S");
    engine::FramePacer pacer(h.engine());
    runLikeTheApp(h, pacer, 2);
    EXPECT_EQ(pacer.secondsToWait(kDisplayFrame), engine::FramePacer::kRestSeconds);

    pacer.invalidate();
    EXPECT_EQ(pacer.secondsToWait(kDisplayFrame), kDisplayFrame);
    h.frame();
    EXPECT_TRUE(pacer.needsPicture());

    runLikeTheApp(h, pacer, 1);
    bool answered = false;
    engine::HttpRequest request;
    request.url = "http://127.0.0.1/";
    h.engine().http().post(request, [&](const engine::HttpResponse&) { answered = true; });
    EXPECT_EQ(pacer.secondsToWait(kDisplayFrame), kDisplayFrame);
    h.http().respondLast("{}");
    h.frame();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(pacer.needsPicture());
    EXPECT_EQ(pacer.secondsToWait(kDisplayFrame), engine::FramePacer::kRestSeconds);
}

}  // namespace
