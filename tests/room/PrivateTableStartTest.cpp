/*
 * Checks the rule that decides when a private table may begin a game, without a real table behind
 * it. The tests send commands as different users with the list of those seated, read the refusal
 * text or the empty answer that means accepted, and then ask mayStart() whether play can begin.
 * The first game needs the creator, later ones need either everyone's ready or the creator's
 * start, and gameOver() moves the rule from one to the other.
 */
#include "server/room/PrivateTableStart.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using roomserver::PrivateTableStart;

// Counts what the rule tells the table while it holds the game back.
struct CountingRoom : roomserver::TableRoom {
    std::string id = "583920174";
    std::map<std::string, std::string> properties;
    std::vector<nlohmann::json> sent;
    const std::string& roomId() const override { return id; }
    int maxUsers() const override { return 6; }
    const std::map<std::string, std::string>& creatorProperties() const override { return properties; }
    std::vector<std::string> memberIds() const override { return {}; }
    // Direct and broadcast messages land in one list, in order, without their receiver, so a test
    // can check what was said but not to whom.
    void sendTo(const std::string&, const nlohmann::json& m) override { sent.push_back(m); }
    void broadcast(const nlohmann::json& m) override { sent.push_back(m); }
    void relay(const std::string&, const std::string&) override {}
    void setLocked(bool) override {}
};

const std::vector<std::string> kThree = {"41", "42", "43"};

TEST(PrivateTableStart, TheCreatorStartsTheFirstGameAndEveryoneReadyOrTheCreatorStartsTheNext) {
    CountingRoom room;
    PrivateTableStart start("41");
    EXPECT_FALSE(start.mayStart(room, kThree));
    ASSERT_EQ(room.sent.size(), 3u);
    EXPECT_EQ(room.sent[0]["VALUE"], 0) << "phase 0 keeps the creator's code up";
    EXPECT_EQ(room.sent[1]["TAG"], "WAITING_FOR_PLAYER");

    EXPECT_EQ(start.command("42", "START_GAME", kThree), "Only the table's creator can start the game");
    EXPECT_EQ(start.command("42", "READY_FOR_NEXT_DEAL", kThree), "The table's creator starts the first game");
    EXPECT_EQ(start.command("44", "START_GAME", kThree), "Take a seat at the table first");
    EXPECT_FALSE(start.mayStart(room, kThree));
    EXPECT_EQ(start.command("41", "START_GAME", kThree), std::nullopt);
    EXPECT_TRUE(start.mayStart(room, kThree));
    // The start is remembered, yet the seated list is looked at again on each question, so one
    // player is not enough.
    EXPECT_FALSE(start.mayStart(room, {"41"})) << "started, but alone";
    EXPECT_EQ(start.command("41", "START_GAME", kThree), "The game has already been started");

    // Between games: everyone seated says ready, or the creator starts without the last one.
    start.gameOver();
    EXPECT_FALSE(start.mayStart(room, kThree));
    EXPECT_EQ(start.command("42", "READY_FOR_NEXT_DEAL", kThree), std::nullopt);
    EXPECT_EQ(start.command("43", "READY_FOR_NEXT_DEAL", kThree), std::nullopt);
    // Two of three are ready; the creator's own ready is the third and completes the set.
    EXPECT_FALSE(start.mayStart(room, kThree));
    EXPECT_EQ(start.command("41", "READY_FOR_NEXT_DEAL", kThree), std::nullopt);
    EXPECT_TRUE(start.mayStart(room, kThree));

    start.gameOver();
    EXPECT_EQ(start.command("42", "READY_FOR_NEXT_DEAL", kThree), std::nullopt);
    EXPECT_EQ(start.command("41", "START_GAME", kThree), std::nullopt);
    EXPECT_TRUE(start.mayStart(room, kThree));
}

TEST(PrivateTableStart, ACreatorWhoLeftHandsTheStartToTheFirstSeat) {
    CountingRoom room;
    PrivateTableStart start("41");
    const std::vector<std::string> without = {"43", "42"};
    // The first in seat order takes over, not the lowest id: 43 comes before 42 here.
    EXPECT_EQ(start.starter(without), "43");
    EXPECT_EQ(start.command("42", "START_GAME", without), "Only the table's creator can start the game");
    EXPECT_EQ(start.command("43", "START_GAME", without), std::nullopt);
    EXPECT_TRUE(start.mayStart(room, without));
}

}  // namespace
