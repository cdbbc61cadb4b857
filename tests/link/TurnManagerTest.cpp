/*
 * Checks that the turn manager announces writes of its leave flag, stays a single instance when a
 * second screen builds another copy, and restarts its round count on activation.
 */
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "link/TurnManager.h"
#include "tests/support/Harness.h"

namespace {

using Pellora::TurnManager;

TEST(TurnManagerTest, AnnouncesEveryWriteOfTheLeaveFlagAndKeepsOneInstance) {
    Harness h;
    int announcements = 0;
    // Subscribed before the first screen opens, or the announcement of the start value would be
    // missed.
    auto counting = TurnManager::onCanLeaveGame.subscribe([&] { ++announcements; });
    h.registerScreen("A", [](engine::Node& root) { root.addChild("Turn").addComponent<TurnManager>(); });
    h.registerScreen("B", [](engine::Node& root) { root.addChild("Turn").addComponent<TurnManager>(); });
    h.open("A");
    TurnManager* turn = TurnManager::getInstance();
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(turn->canLeave());
    EXPECT_EQ(announcements, 1) << "the start value is announced";
    turn->setCanLeave(true);
    turn->setCanLeave(false);
    EXPECT_EQ(announcements, 3) << "a write that keeps the value is announced too";

    turn->gameState = 4;
    turn->roundNumber = 3;
    h.open("B");
    EXPECT_EQ(TurnManager::getInstance(), turn);
    EXPECT_EQ(h.tryNode("B/Turn"), nullptr) << "the later copy removed itself";
    EXPECT_EQ(turn->gameState, 4);
    EXPECT_FALSE(turn->canLeave());
    // The count is still 3, so the copy that removed itself announced no start value of its own.
    EXPECT_EQ(announcements, 3);

    turn->node().setActive(false);
    turn->node().setActive(true);
    EXPECT_EQ(turn->roundNumber, 0) << "the round starts again whenever it becomes active";
}

}  // namespace
