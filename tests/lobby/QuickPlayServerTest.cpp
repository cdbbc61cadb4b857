#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "connection/RoomServerLink.h"
#include "connection/RoomServerLinkLayout.h"
#include "link/GameManager.h"
#include "lobby/QuickPlay.h"
#include "lobby/RummyLobbyLayout.h"
#include "roomclient/BeastRoomServerClient.h"
#include "server/auth/SessionToken.h"
#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedRoomServer.h"

using namespace std::chrono_literals;

namespace {

const std::string kSecret = "quick-play-secret-0123456789abcdef";
const std::string kApiKey = "quick-play-app-key";
const std::string kUser = "5101";
const std::string kCanvas = "RummyLobby/Canvas/";

// Collects the second player's results, which the test polls through until().
struct PeerEvents : roomclient::RoomServerListener {
    std::vector<int> connects;
    std::vector<roomclient::RoomEvent> joined;
    void onConnectDone(int r) override { connects.push_back(r); }
    void onJoinRoomDone(const roomclient::RoomEvent& e) override { joined.push_back(e); }
};

// The lobby with the real room-server link and client, against the real room server on 127.0.0.1 (port 0).
class QuickPlayServerTest : public ::testing::Test, protected LinkedRoomServer {
protected:
    void SetUp() override {
        startServerAndLink(kSecret, kApiKey, kUser);
        h.registerScreen("RummyLobby", RummyLobbyLayout::build);
        h.registerScreen("GameScene", [](engine::Node&) {});
        h.open("RummyLobby");
        link->startConnection();
        ASSERT_TRUE(until([&] { return session->connectionState == RoomConnectionState::Connected; }));
    }
    void TearDown() override {
        peer.reset();
        stopServerAndLink();
    }

    PeerEvents peerEvents;
    std::unique_ptr<roomclient::BeastRoomServerClient> peer;
};

TEST_F(QuickPlayServerTest, PlayCreatesTheMissingTableJoinsItAndTheNextPlayerFindsItByItsProperties) {
    // One-tap play on the lobby's canvas, as the headless player plays.
    h.node(kCanvas).addComponent<QuickPlay>().play(QuickPlay::kPoints);
    // No room of the kind yet: the join fails, a room is created a second later and joined.
    ASSERT_TRUE(until([&] { return h.engine().activeScreen() == "GameScene"; }, 0.05));
    const std::string table = h.prefs().GetString(PrefKeys::TABLE_ID);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(session->Varient, 1);
    EXPECT_EQ(session->NumberofUser, 2);

    // A second player asking for the same kind of table sits at this one.
    peer = newClient();
    peer->initialize(kApiKey, "127.0.0.1", port);
    peer->registerListener(&peerEvents);
    peer->connect("5102", token("5102"));
    ASSERT_TRUE(until([&] { return !peerEvents.connects.empty(); }));
    ASSERT_EQ(peerEvents.connects.back(), 0);
    peer->joinRoomWithProperties(QuickPlay::properties(QuickPlay::kPoints, h.engine().service<WebSettings>().ApiURL));
    ASSERT_TRUE(until([&] { return !peerEvents.joined.empty(); }));
    EXPECT_EQ(peerEvents.joined.back().result, 0);
    EXPECT_EQ(peerEvents.joined.back().room.id, table);
}

}  // namespace
