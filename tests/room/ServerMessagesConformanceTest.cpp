/*
 * Checks server messages against the catalogue at three stages: as ServerMessages builds them, as
 * MinimalTableLogic sends them into a recording room, and as two clients receive them from a
 * running server. A further test feeds the checker broken messages, so that an empty fault list
 * means something in the others. Keep-alives are brought about by times passed to onTick or by
 * moving the server's clock, not by waiting for real seconds.
 */
#include "server/room/MinimalTableLogic.h"
#include "server/room/ServerMessages.h"
#include "tests/room/ServerMessageCatalogue.h"
#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>

using namespace roomtest;
using nlohmann::json;
using roomserver::ServerMessages;

namespace {

// Joins the faults into one line for an assertion's message; the result is empty when the message
// conforms.
std::string faultsOf(const json& message) {
    std::string all;
    for (const auto& f : conformanceFaults(message)) all += f + "; ";
    return all;
}

// The room as the table logic sees it, recording what the logic sends.
class RecordingRoom : public roomserver::TableRoom {
public:
    struct Sent {
        std::string to;  // empty for a broadcast
        json message;
    };
    std::map<std::string, std::string> properties;
    std::vector<std::string> members;
    std::vector<Sent> sent;

    const std::string& roomId() const override { return id_; }
    int maxUsers() const override { return 6; }
    const std::map<std::string, std::string>& creatorProperties() const override { return properties; }
    std::vector<std::string> memberIds() const override { return members; }
    // Records without looking at members, so a message to someone outside the room would show up
    // in sent too.
    void sendTo(const std::string& userId, const json& message) override { sent.push_back({userId, message}); }
    void broadcast(const json& message) override { sent.push_back({"", message}); }
    // ADD_FAILURE marks the test as failed but lets it run on.
    void relay(const std::string&, const std::string&) override { ADD_FAILURE() << "the table logic relayed chat"; }
    void setLocked(bool) override {}

private:
    // Comes back as ROOM in the ROOM_META that the join test compares literally.
    std::string id_ = "4455667";
};

// Nothing enumerates the builders, so a new one has to be added to this list by hand to be
// covered.
TEST(ServerMessagesConformanceTest, EveryBuilderFollowsTheCatalogue) {
    // The values are matched by position, so swapping two members of the same type in RoomMeta
    // would still compile.
    ServerMessages::RoomMeta meta{"17", 1, 3, 101, 6, 1, 0.1, "4455667"};
    const std::vector<json> built = {
        ServerMessages::roomMeta(meta),
        ServerMessages::connection(),
        ServerMessages::waitingForPlayer(),
        ServerMessages::playerWaiting("Waiting"),
        ServerMessages::newGameWaiting("Next game"),
        ServerMessages::rearrangeSeat("Seats"),
        ServerMessages::waitingForNextRound(),
        ServerMessages::gameState(2),
        ServerMessages::removePlayer("17", "Asha"),
        ServerMessages::leaveTable("17"),
        ServerMessages::leaveForCoin("17"),
        ServerMessages::roomFull("17"),
        ServerMessages::noOpponent(),
        ServerMessages::closeRoom(),
    };
    for (const auto& message : built)
        EXPECT_TRUE(conformanceFaults(message).empty()) << message.dump() << faultsOf(message);
}

// The refused messages cover absent keys, an amount sent as text, a fraction in an integer field,
// an unknown TAG and an incomplete card. The last message is complete and must pass, so a checker
// that refused everything would fail as well.
TEST(ServerMessagesConformanceTest, TheCheckerCatchesMissingAndMistypedFields) {
    EXPECT_FALSE(conformanceFaults(json{{"TAG", "ROOM_META"}, {"PLAYER", "1"}}).empty());
    auto meta = ServerMessages::roomMeta({"17", 1, 3, 101, 6, 1, 0.1, "1"});
    meta["Price"] = "0.1";
    EXPECT_FALSE(conformanceFaults(meta).empty());
    // Built afresh, because the text Price left from the case above would produce a fault by
    // itself and hide whether GameType is caught.
    meta = ServerMessages::roomMeta({"17", 1, 3, 101, 6, 1, 0.1, "1"});
    meta["GameType"] = 1.5;
    EXPECT_FALSE(conformanceFaults(meta).empty());
    EXPECT_FALSE(conformanceFaults(json{{"TAG", "NOT_A_TAG"}}).empty());
    EXPECT_FALSE(conformanceFaults(json{{"TAG", "OPEN_CARD"}, {"RANK", 1}}).empty());
    EXPECT_TRUE(
        conformanceFaults(
            json{{"TAG", "OPEN_CARD"}, {"RANK", 1}, {"CARD_INDEX", 14}, {"SUIT", 2}, {"INDEX", 40}, {"JOKER", false}})
            .empty());
}

// Five calls lead to three messages: the join sends ROOM_META, the chat sends nothing, the tick at
// 5000 sends a CONNECTION, the one at 5500 comes too early, and the one at 6000 completes the 1000
// ms interval.
TEST(ServerMessagesConformanceTest, TheMinimalTableConfirmsAJoinToThePlayerAndKeepsTheRoomAlive) {
    RecordingRoom room;
    // The creator's properties are strings, while the message expected below carries numbers,
    // "50.5" becoming 50.5. DOMAIN must not appear in it.
    room.properties = {{"GameType", "1"}, {"Verient", "2"},  {"VerientType", "3"},  {"Table", "2"},
                       {"GameMode", "2"}, {"Price", "50.5"}, {"DOMAIN", "http://x"}};
    room.members = {"21", "22"};
    roomserver::MinimalTableLogic logic(1000);
    logic.onJoin(room, "22", false);
    logic.onChat(room, "22", R"({"TAG":"GAME_REQUEST","DISPLAY_NAME":"B"})");
    logic.onTick(room, 5000);
    logic.onTick(room, 5500);  // within the interval: nothing
    logic.onTick(room, 6000);

    ASSERT_EQ(room.sent.size(), 3u);
    EXPECT_EQ(room.sent[0].to, "22");
    // Comparing whole objects also catches extra keys, which conformanceFaults lets through.
    EXPECT_EQ(room.sent[0].message, (json{{"TAG", "ROOM_META"},
                                          {"PLAYER", "22"},
                                          {"GameType", 1},
                                          {"Verient", 2},
                                          {"VerientType", 3},
                                          {"Table", 2},
                                          {"GameMode", 2},
                                          {"Price", 50.5},
                                          {"ROOM", "4455667"}}));
    EXPECT_EQ(room.sent[1].to, "");
    EXPECT_EQ(room.sent[1].message["TAG"], "CONNECTION");
    EXPECT_EQ(room.sent[2].message["TAG"], "CONNECTION");
    for (const auto& s : room.sent) EXPECT_TRUE(conformanceFaults(s.message).empty()) << faultsOf(s.message);
}

TEST(ServerMessagesConformanceTest, EveryGameMessageOnTheWireFollowsTheCatalogue) {
    TestQueue queue;
    // One second between keep-alives makes the two-second step of the clock below long enough for
    // one.
    ServerHarness server([](roomserver::RoomServerSettings& s) { s.keepAliveMillis = 1000; });
    server.start();
    TestClient a(queue, server, "31");
    TestClient b(queue, server, "32");
    ASSERT_TRUE(a.connectAndWait(queue));
    ASSERT_TRUE(b.connectAndWait(queue));
    a.client.createRoom("rummy", "game", 6,
                        {{"GameType", "1"},
                         {"Verient", "1"},
                         {"VerientType", "0"},
                         {"Table", "6"},
                         {"GameMode", "1"},
                         {"Price", "0.25"}});
    ASSERT_TRUE(queue.waitUntil([&] { return !a.listener.created.empty(); }));
    a.client.joinRoom(a.listener.created[0].room.id);
    b.client.joinRoom(a.listener.created[0].room.id);
    // The table's messages reach a client as chat from the sender "game", so these are the ones to
    // count.
    auto gameMessages = [](const TestClient& c) {
        return std::count_if(c.listener.chats.begin(), c.listener.chats.end(),
                             [](const auto& chat) { return chat.sender == "game"; });
    };
    // Both seated (their ROOM_META came), then the table's clock moves on to its keep-alive.
    ASSERT_TRUE(queue.waitUntil([&] { return gameMessages(a) >= 1 && gameMessages(b) >= 1; }));
    server.clock().advanceSeconds(2);
    // Each has its ROOM_META and at least one keep-alive.
    ASSERT_TRUE(queue.waitUntil([&] { return gameMessages(a) >= 2 && gameMessages(b) >= 2; }));
    for (const TestClient* c : {&a, &b}) {
        for (const auto& chat : c->listener.chats) {
            const auto message = json::parse(chat.text);
            EXPECT_TRUE(conformanceFaults(message).empty()) << chat.text << faultsOf(message);
            // ROOM_META is meant for one player, so a copy that names the other player fails here.
            if (message["TAG"] == "ROOM_META") {
                EXPECT_EQ(message["PLAYER"], c->userId);
            }
        }
    }
}

}  // namespace
