/*
 * Plays a two-player rummy game through client connections to a room server whose clock the test
 * moves. The fixture connects two clients, lets user 41 create a room, seats both and asks for the
 * start; the test then steps the clock until both have heard of a turn. Checks read the chats each
 * client has recorded, and an index into that record separates new replies from old ones.
 */
#include "tests/room/ServerMessageCatalogue.h"
#include "tests/room/TableDriver.h"
#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace roomtest;
using nlohmann::json;

namespace {

// The table's messages a client has received, in order.
std::vector<json> gameMessages(const TestClient& c, std::size_t from = 0) {
    std::vector<json> out;
    for (std::size_t i = from; i < c.listener.chats.size(); ++i)
        if (c.listener.chats[i].sender == "game") out.push_back(json::parse(c.listener.chats[i].text));
    return out;
}

// Later matches overwrite earlier ones, so the newest message with the tag wins: after TURN for 41
// and then TURN for 42 it yields the second. Empty when none has arrived since index from, which
// counts every chat, not just those sent by the game.
std::optional<json> lastTagged(const TestClient& c, const std::string& tag, std::size_t from = 0) {
    std::optional<json> found;
    for (auto& m : gameMessages(c, from))
        if (m["TAG"] == tag) found = m;
    return found;
}

class RummyTableSocketTest : public ::testing::Test {
protected:
    RummyTableSocketTest()
        : server([](roomserver::RoomServerSettings& s) {
              s.table.seedSource = testSeed;
              s.table.startCountdownSeconds = 1;
          }) {}

    void SetUp() override {
        server.start();
        a = std::make_unique<TestClient>(queue, server, "41");
        b = std::make_unique<TestClient>(queue, server, "42");
        ASSERT_TRUE(a->connectAndWait(queue));
        ASSERT_TRUE(b->connectAndWait(queue));
        a->client.createRoom("rummy", "game", 2, {{"GameType", "4"}, {"Verient", "1"}, {"Table", "2"}, {"Price", "1"}});
        ASSERT_TRUE(queue.waitUntil([&] { return !a->listener.created.empty(); }));
        roomId = a->listener.created[0].room.id;
        // Each player's GAME_REQUEST goes out only after its own ROOM_META has arrived, which
        // shows that its join was handled.
        for (TestClient* c : {a.get(), b.get()}) {
            c->client.joinRoom(roomId);
            ASSERT_TRUE(queue.waitUntil([&] { return lastTagged(*c, "ROOM_META").has_value(); }));
            c->client.sendChat(json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", "P" + c->userId}}.dump());
        }
        // A private table: its creator starts the game.
        a->client.sendChat(json{{"TAG", "START_GAME"}}.dump());
    }

    // Moves the server's clock a second at a time until the condition holds.
    bool advanceUntil(const std::function<bool()>& done, int seconds = 30) {
        // Each round gives the condition up to 200 ms of real time before the server's clock moves
        // one second. With the default 30 rounds, a condition that never holds costs about 6.5 s
        // of real time: 30 times 200 ms plus the final 500 ms.
        for (int i = 0; i < seconds; ++i) {
            if (queue.waitUntil(done, std::chrono::milliseconds(200))) return true;
            server.clock().advanceSeconds(1);
        }
        return queue.waitUntil(done, std::chrono::milliseconds(500));
    }

    // Members are destroyed in reverse order, so the clients go first, while the queue and server
    // they were built on still exist.
    TestQueue queue;
    ServerHarness server;
    std::unique_ptr<TestClient> a, b;
    std::string roomId;
};

TEST_F(RummyTableSocketTest, TwoPlayersAreDealtAndPlayOverRealSocketsAndAResumedPlayerGetsItsHandBack) {
    ASSERT_TRUE(advanceUntil([&] { return lastTagged(*a, "TURN") && lastTagged(*b, "TURN"); }));
    for (TestClient* c : {a.get(), b.get()}) {
        const auto dealt = lastTagged(*c, "CARDS_INFO");
        ASSERT_TRUE(dealt);
        EXPECT_EQ((*dealt)["PLAYER"], c->userId);  // nobody sees another's hand
        EXPECT_EQ((*dealt)["CARDS"].size(), 13u);
    }
    const std::string holderId = (*lastTagged(*a, "TURN"))["PLAYER"];
    TestClient& holder = holderId == "41" ? *a : *b;
    TestClient& waiting = holderId == "41" ? *b : *a;

    // A player's "PLAYER" field names nobody: the waiting player cannot draw for the holder.
    waiting.client.sendChat(json{{"TAG", "REQUEST_NEW_CARD"}, {"PLAYER", holderId}}.dump());
    ASSERT_TRUE(queue.waitUntil([&] { return lastTagged(waiting, "CANT_PICK").has_value(); }));
    holder.client.sendChat(json{{"TAG", "REQUEST_NEW_CARD"}}.dump());
    ASSERT_TRUE(queue.waitUntil([&] { return lastTagged(holder, "YOUR_NEW_CARD").has_value(); }));
    // The index serves twice below: to find the card in the restored hand and to play it.
    const int drawn = (*lastTagged(holder, "YOUR_NEW_CARD"))["INDEX"];
    ASSERT_TRUE(queue.waitUntil([&] { return lastTagged(waiting, "YOUR_NEW_CARD").has_value(); }));
    EXPECT_EQ((*lastTagged(waiting, "YOUR_NEW_CARD"))["CARD_INDEX"], -1);

    // The holder's link breaks mid-turn; it resumes its session and comes back to the table.
    const auto session = holder.client.currentSessionId();
    // The break adds one result and the resume a second, hence the waits for results + 1 and
    // results + 2.
    const auto results = holder.listener.connectResults.size();
    holder.client.abortConnectionForTest();
    ASSERT_TRUE(queue.waitUntil([&] { return holder.listener.connectResults.size() == results + 1; }));
    server.clock().advanceSeconds(5);
    holder.client.resumeSession(session, holder.userId);
    ASSERT_TRUE(queue.waitUntil([&] { return holder.listener.connectResults.size() == results + 2; }));
    ASSERT_EQ(holder.listener.connectResults.back(), roomclient::ResultCode::Resumed);
    // Taken after the resume but before joining again, so state and TIME messages from before the
    // break cannot satisfy the checks.
    const std::size_t from = holder.listener.chats.size();
    holder.client.joinRoom(roomId);
    // Every seat's state comes back, the holder's own with its hand; the messages may arrive in pieces.
    const auto ownState = [&]() -> std::optional<json> {
        for (const auto& m : gameMessages(holder, from))
            if (m["TAG"] == "SYNCHRONIZED_PLAYER" && m["PLAYER_ID"] == holder.userId) return m;
        return std::nullopt;
    };
    ASSERT_TRUE(queue.waitUntil([&] { return ownState().has_value() && lastTagged(holder, "TIME", from); }));
    std::vector<int> hand;
    // A named copy, because ownState returns a temporary that could be gone before the loop over
    // its cards runs.
    const json state = *ownState();
    for (const auto& card : state["CARDS"]) hand.push_back(card["INDEX"]);
    // Thirteen dealt cards plus the one drawn before the break.
    EXPECT_EQ(hand.size(), 14u);
    EXPECT_NE(std::find(hand.begin(), hand.end(), drawn), hand.end());
    ASSERT_TRUE(lastTagged(holder, "TIME", from).has_value());
    EXPECT_EQ((*lastTagged(holder, "TIME", from))["PLAYER"], holderId);

    holder.client.sendChat(json{{"TAG", "MY_CARD"}, {"VALUE", std::to_string(drawn)}, {"INDEX", "0"}}.dump());
    ASSERT_TRUE(queue.waitUntil([&] { return lastTagged(waiting, "MY_CARD").has_value(); }));
    ASSERT_TRUE(advanceUntil([&] {
        const auto turn = lastTagged(holder, "TURN");
        return turn && (*turn)["PLAYER"] == waiting.userId;
    }));
    for (const TestClient* c : {a.get(), b.get()})
        for (const auto& m : gameMessages(*c)) EXPECT_TRUE(conformanceFaults(m).empty()) << m.dump();
}

}  // namespace
