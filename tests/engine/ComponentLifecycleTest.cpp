/*
 * Pins down the order in which the engine calls a component's hooks, and how a component meant to
 * exist once outlives the screen that made it. Probes write their name and hook into the list
 * g_calls, which the fixture empties before each test; the two update hooks only count, so the
 * list stays short enough to compare whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SingleInstance.h"
#include "tests/support/Harness.h"

namespace {

std::vector<std::string> g_calls;

class Probe : public engine::Component {
public:
    explicit Probe(std::string name) : name_(std::move(name)) {}
    void Awake() override { g_calls.push_back(name_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(name_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(name_ + ".Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { g_calls.push_back(name_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(name_ + ".OnDestroy"); }
    int updates = 0;
    int fixedUpdates = 0;

private:
    std::string name_;
};

class Keeper : public engine::SingleInstance<Keeper> {
public:
    void Awake() override {
        // A later copy gets false here and must leave before it sets itself up, since its node is
        // about to be removed.
        if (!claimInstance()) return;
        awakeAsInstance = true;
    }
    bool awakeAsInstance = false;
    int value = 0;
};

class ComponentLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Harness h;
};

TEST_F(ComponentLifecycleTest, RunsTheLifecycleInOrderAndStartsOnceBeforeTheFirstUpdate) {
    h.registerScreen("A", [](engine::Node& root) { root.addChild("P").addComponent<Probe>("p"); });
    h.open("A");
    auto* probe = h.node("A/P").getComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start"}));
    EXPECT_EQ(probe->updates, 1);

    h.node("A/P").setActive(false);
    h.advance(0.5);
    EXPECT_EQ(probe->updates, 1) << "an inactive node gets no updates";
    h.node("A/P").setActive(true);
    h.advance(1.0);
    // The count is exact: had the 0.5 s spent inactive counted too, there would be 25 more.
    EXPECT_EQ(probe->fixedUpdates, 50) << "one second holds fifty fixed steps of 0.02 s";
    // Switching the node back on repeats OnEnable but neither Awake nor Start.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnEnable"}));

    h.node("A/P").destroy();
    EXPECT_EQ(g_calls.back(), "p.OnDestroy");
    EXPECT_EQ(h.tryNode("A/P"), nullptr);
}

TEST_F(ComponentLifecycleTest, TheFirstSingleInstanceSurvivesScreensAndALaterCopyRemovesItself) {
    h.registerScreen("A", [](engine::Node& root) { root.addChild("Keeper").addComponent<Keeper>(); });
    h.registerScreen("B", [](engine::Node& root) {
        root.addChild("Keeper").addComponent<Keeper>();
        root.addChild("Other");
    });
    h.open("A");
    Keeper* first = Keeper::getInstance();
    ASSERT_NE(first, nullptr);
    // A mark on the first instance, so the checks after the second screen show that its state
    // survived as well.
    first->value = 7;

    h.open("B");
    EXPECT_EQ(Keeper::getInstance(), first);
    EXPECT_EQ(Keeper::getInstance()->value, 7);
    EXPECT_EQ(h.tryNode("B/Keeper"), nullptr) << "the screen's own copy removed its node";
    EXPECT_NE(h.tryNode("B/Other"), nullptr);
    EXPECT_NE(h.tryNode("Keeper"), nullptr) << "the instance lives on as a root of its own";
}

}  // namespace
