/*
 * Checks that an exception thrown by code the engine calls out to is logged and holds back neither
 * the frame nor the next call, and that an end-of-frame call goes away with the component that
 * asked for it. Both tests walk a table: a row arms a fresh Rig, the engine is set running, and
 * the rig's ran list shows which callbacks got through. Probes and plain callbacks write into that
 * same list, so one expectation fits a whole table. Failing calls throw their kind followed by
 * "broke", which ties the log check to the row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/PointerHandlers.h"
#include "tests/support/Harness.h"

namespace {

using Calls = std::vector<std::string>;

// Throws or records at one stage of its life, and does nothing at the others.
class StageProbe : public engine::Component {
public:
    StageProbe(std::string stage, bool fails, Calls& ran) : stage_(std::move(stage)), fails_(fails), ran_(ran) {}
    void Awake() override { at("Awake"); }
    void OnEnable() override { at("OnEnable"); }
    void Start() override { at("Start"); }
    void Update() override { at("Update"); }
    void FixedUpdate() override { at("FixedUpdate"); }
    void OnDisable() override { at("OnDisable"); }
    void OnDestroy() override { at("OnDestroy"); }
    void OnApplicationFocus(bool) override { at("OnApplicationFocus"); }
    void OnApplicationQuit() override { at("OnApplicationQuit"); }

private:
    // The hooks all funnel into here with their own name, and only the one equal to stage_ acts. A
    // probe for "Update" returns at the first line for Awake, OnEnable and Start, so their calls
    // neither throw nor add to the list.
    void at(const char* stage) {
        if (stage_ != stage) return;
        if (fails_) throw std::runtime_error(stage_ + " broke");
        ran_.push_back("healthy");
    }
    std::string stage_;
    bool fails_;
    Calls& ran_;
};

// A pointer-up handler that throws in front of a click handler on the same node.
class TouchProbe : public engine::Component, public engine::IPointerUpHandler, public engine::IPointerClickHandler {
public:
    explicit TouchProbe(Calls& ran) : ran_(ran) {}
    // The text must begin with the kind of the "input handler" row, because the test looks for
    // that kind followed by "broke" in the log.
    void OnPointerUp(const engine::PointerEvent&) override { throw std::runtime_error("input handler broke"); }
    // Reached only if the tap goes on to the click after the pointer-up call has thrown.
    void OnPointerClick(const engine::PointerEvent&) override { ran_.push_back("healthy"); }

private:
    Calls& ran_;
};

// Tells when the end of the frame released it.
class ReleaseProbe : public engine::Component {
public:
    explicit ReleaseProbe(Calls& ran) : ran_(ran) {}
    // The entry is written when the object is freed, not in OnDestroy, so a screen that is still
    // held in memory leaves the list empty.
    ~ReleaseProbe() override { ran_.push_back("healthy"); }

private:
    Calls& ran_;
};

// Asks for an end-of-frame call that reaches into the component, as a hand does with its group strips.
class EndOfFrameAsker : public engine::Component {
public:
    void ask(Calls& ran) {
        // The callback reads node() through this, so it must not run once the component is gone.
        // Passing this as the first argument ties the call to the component; a call made with
        // nullptr has no such tie.
        engine().atEndOfFrame(this, [this, &ran] { ran.push_back(node().name()); });
    }
};

// One open screen "S" with an active node "S/Box" to hang probes on.
struct Rig {
    // Declared before the harness and so destroyed after it: probes hold a reference to this list,
    // and ReleaseProbe still writes to it when the harness frees its nodes.
    Calls ran;
    engine::Event<> event;
    Harness h;

    Rig() {
        h.registerScreen("S", [](engine::Node& root) { root.addChild("Box"); });
        h.open("S");
    }
    engine::Node& box() { return h.node("S/Box"); }
    std::function<void()> failing(const std::string& kind) {
        return [kind] { throw std::runtime_error(kind + " broke"); };
    }
    std::function<void()> healthy() {
        // Captures the rig, so the callback must not be called after the Rig is gone. The one from
        // failing() carries its own copy of the kind instead.
        return [this] { ran.push_back("healthy"); };
    }
    // A failing and then a healthy component for one stage, on a node of their own under the box.
    engine::Node& probes(const std::string& stage, bool startActive = true) {
        engine::Node& holder = box().addChild(stage);
        // Set before the probes are added, so that with startActive false their Awake and OnEnable
        // wait until the row switches the node on during the frame.
        holder.setActive(startActive);
        // The failing probe goes in first: the healthy one proves something only if its turn comes
        // after the throw.
        holder.addComponent<StageProbe>(stage, true, ran);
        holder.addComponent<StageProbe>(stage, false, ran);
        return holder;
    }
    // Runs the call in the next frame, from a delayed call.
    void duringTheFrame(std::function<void()> call) {
        // Triggering from within the frame puts the throw under the act call, which
        // EXPECT_NO_THROW watches. A node switched on or destroyed straight from arm would do its
        // work outside that check.
        h.engine().scheduler().invoke(nullptr, "trigger", 0, std::move(call));
    }
};

// The TAG field is what lastWithTag() searches for, so each of two open requests can be answered
// by itself.
engine::HttpRequest tagged(const std::string& tag) {
    engine::HttpRequest request;
    request.url = "https://api.test/" + tag;
    request.fields = {{"TAG", tag}};
    return request;
}

// Long enough for one fixed step.
void oneFrame(Rig& r) { r.h.frame(engine::Engine::kFixedStep); }

// For the "Update" row, probes() hangs two components on a node and oneFrame runs. The first
// throws "Update broke", which must end up in the log, and the second adds "healthy", so ran
// equals one entry. A new kind of call-out needs a row whose kind matches the text its failing
// call throws.
TEST(CallOutGuardTest, EveryKindOfCallOutThatThrowsIsLoggedAndTheCallsBehindItStillRunInTheSameFrame) {
    const struct {
        const char* kind;
        std::function<void(Rig&)> arm;
        // Used by the rows that give only a kind and an arm. The last three bring their own act,
        // since a tap, a focus change and a quit are each set off by a call of their own.
        std::function<void(Rig&)> act = oneFrame;
    } cases[] = {
        {"queued task",
         [](Rig& r) {
             r.h.engine().mainThread().post(r.failing("queued task"));
             r.h.engine().mainThread().post(r.healthy());
         }},
        {"HTTP completion",
         [](Rig& r) {
             auto& http = r.h.engine().http();
             http.post(tagged("A"), [f = r.failing("HTTP completion")](auto&) { f(); });
             http.post(tagged("B"), [h = r.healthy()](auto&) { h(); });
             // Answered in the order A, B, so the failing completion stands in front of the
             // healthy one.
             r.h.http().respond(*r.h.http().lastWithTag("A"), 200, "{}");
             r.h.http().respond(*r.h.http().lastWithTag("B"), 200, "{}");
         }},
        {"frame poller",
         [](Rig& r) {
             r.h.engine().addFramePoller(r.failing("frame poller"));
             r.h.engine().addFramePoller(r.healthy());
         }},
        {"FixedUpdate", [](Rig& r) { r.probes("FixedUpdate"); }},
        {"Start", [](Rig& r) { r.probes("Start"); }},
        {"Update", [](Rig& r) { r.probes("Update"); }},
        {"Awake",
         [](Rig& r) {
             engine::Node& asleep = r.probes("Awake", false);
             r.duringTheFrame([&asleep] { asleep.setActive(true); });
         }},
        {"OnEnable",
         [](Rig& r) {
             engine::Node& asleep = r.probes("OnEnable", false);
             r.duringTheFrame([&asleep] { asleep.setActive(true); });
         }},
        {"OnDisable",
         [](Rig& r) {
             // The node starts active, since only an active node has an OnDisable to run.
             engine::Node& awake = r.probes("OnDisable");
             r.duringTheFrame([&awake] { awake.setActive(false); });
         }},
        {"OnDestroy",
         [](Rig& r) {
             engine::Node& doomed = r.probes("OnDestroy");
             r.duringTheFrame([&doomed] { doomed.destroy(); });
         }},
        {"delayed call",
         [](Rig& r) {
             r.h.engine().scheduler().invoke(nullptr, "broken", 0, r.failing("delayed call"));
             r.h.engine().scheduler().invoke(nullptr, "healthy", 0, r.healthy());
         }},
        {"repeating call",
         [](Rig& r) {
             // Both are due at once and again after 1, while the test runs a single fixed step of
             // 0.02. The healthy one therefore fires once, as the one-entry expectation needs.
             r.h.engine().scheduler().invokeRepeating(nullptr, "broken", 0, 1, r.failing("repeating call"));
             r.h.engine().scheduler().invokeRepeating(nullptr, "healthy", 0, 1, r.healthy());
         }},
        {"tween completion",
         [](Rig& r) {
             // The 0 lets both moves finish within the single frame, and separate nodes keep the
             // two tweens apart.
             r.h.engine().tweens().move(r.box().addChild("A"), {10, 10}, 0, r.failing("tween completion"));
             r.h.engine().tweens().move(r.box().addChild("B"), {10, 10}, 0, r.healthy());
         }},
        {"end-of-frame call",
         [](Rig& r) {
             r.h.engine().atEndOfFrame(nullptr, r.failing("end-of-frame call"));
             r.h.engine().atEndOfFrame(nullptr, r.healthy());
         }},
        {"event handler",
         [](Rig& r) {
             r.event.add(r.failing("event handler"));
             r.event.add(r.healthy());
             // The throw has to be caught inside raise(), between the two handlers. If it got out
             // as far as the delayed call, the healthy handler would be skipped.
             r.duringTheFrame([&r] { r.event.raise(); });
         }},
        {"screen builder",
         [](Rig& r) {
             // What comes behind a pending load is the release of the screen it replaces.
             r.box().addComponent<ReleaseProbe>(r.ran);
             r.h.registerScreen("Broken", [f = r.failing("screen builder")](engine::Node&) { f(); });
             // Asked for during a frame, the load stays pending until the frame ends. The old
             // screen must then be released although the builder of the new one throws.
             r.duringTheFrame([&r] { r.h.engine().loadScreen("Broken"); });
         }},
        {"input handler",
         [](Rig& r) {
             engine::Node& target = r.box().addChild("Target");
             // Without a size and the touchable flag the tap would find nothing to land on.
             target.size = {100, 100};
             target.touchable = true;
             target.addComponent<TouchProbe>(r.ran);
         },
         [](Rig& r) { r.h.tap("S/Box/Target"); }},
        {"OnApplicationFocus", [](Rig& r) { r.probes("OnApplicationFocus"); },
         [](Rig& r) { r.h.engine().applicationFocus(false); }},
        {"OnApplicationQuit", [](Rig& r) { r.probes("OnApplicationQuit"); },
         [](Rig& r) { r.h.engine().applicationQuit(); }},
    };
    for (const auto& c : cases) {
        // A rig for each row keeps the list and the log of one kind from satisfying the checks of
        // the next.
        Rig rig;
        c.arm(rig);
        EXPECT_NO_THROW(c.act(rig)) << c.kind;
        // An empty list would mean the throw took the next call with it, and two entries that the
        // call ran twice.
        EXPECT_EQ(rig.ran, Calls{"healthy"}) << c.kind << ": the call behind the failing one ran once";
        EXPECT_TRUE(rig.h.log().contains(std::string(c.kind) + " broke")) << c.kind;
    }
}

TEST(CallOutGuardTest, AnEndOfFrameCallIsCancelledWithTheComponentThatAskedForIt) {
    const auto askerOn = [](engine::Node& node) -> EndOfFrameAsker& { return node.addComponent<EndOfFrameAsker>(); };
    const struct {
        const char* how;
        std::function<void(Rig&)> arm;
        bool runs;
    } cases[] = {
        {"still there", [&](Rig& r) { askerOn(r.box()).ask(r.ran); }, true},
        {"destroyed before the frame",
         [&](Rig& r) {
             askerOn(r.box()).ask(r.ran);
             r.box().destroy();
         },
         false},
        {"destroyed earlier in the frame",
         [&](Rig& r) {
             askerOn(r.box()).ask(r.ran);
             // Delayed calls run before the end-of-frame calls, so the box is already destroyed
             // when the asker's turn would come.
             r.duringTheFrame([&r] { r.box().destroy(); });
         },
         false},
        {"destroyed by the end-of-frame call in front of its own",
         [&](Rig& r) {
             engine::Node& box = r.box();
             // Added before the asker's call and without an owner, so it runs first. The asker's
             // entry is waiting in the same round by then, which means the engine has to check the
             // owner at each call's turn and not once at the start.
             r.h.engine().atEndOfFrame(nullptr, [&box] { box.destroy(); });
             askerOn(box).ask(r.ran);
         },
         false},
        {"freed with a node taken out of the engine's trees",
         [&](Rig& r) {
             // loose owns the detached node, so node and asker are freed when this lambda returns,
             // before the frame runs.
             auto loose = r.h.engine().detachRoot(r.h.engine().createRoot("Box"));
             askerOn(*loose).ask(r.ran);
         },
         false},
    };
    for (const auto& c : cases) {
        Rig rig;
        c.arm(rig);
        rig.h.frame();
        // The callback adds its node's name, so "Box" stands for a call that ran and an empty list
        // for a cancelled one.
        EXPECT_EQ(rig.ran, c.runs ? Calls{"Box"} : Calls{}) << c.how;
    }
}

}  // namespace
