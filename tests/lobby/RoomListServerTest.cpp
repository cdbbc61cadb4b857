#include <gtest/gtest.h>

#include "link/Game.h"
#include "lobby/RoomListLayout.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "account/UserController.h"
#include "connection/RoomServerLink.h"
#include "connection/RoomServerLinkLayout.h"
#include "link/GameManager.h"
#include "lobby/LobbyRoomBrowser.h"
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

const std::string kSecret = "room-list-secret-0123456789abcdef";
const std::string kApiKey = "room-list-app-key";
const std::string kList = "RummyLobby/Canvas/RoomList/";

struct PeerEvents : roomclient::RoomServerListener {
    std::vector<int> connects;
    std::vector<roomclient::RoomEvent> created;
    void onConnectDone(int r) override { connects.push_back(r); }
    void onCreateRoomDone(const roomclient::RoomEvent& e) override { created.push_back(e); }
};

// The room list with the real link and client, against the real room server on 127.0.0.1 (port 0); a
// second client makes the tables.
class RoomListServerTest : public ::testing::Test, protected LinkedRoomServer {
protected:
    void SetUp() override {
        startServerAndLink(kSecret, kApiKey, "5201");
        h.registerScreen("RummyLobby", RummyLobbyLayout::build);
        h.registerScreen("GameScene", [](engine::Node&) {});
        h.open("RummyLobby");

        peer = newClient();
        peer->initialize(kApiKey, "127.0.0.1", port);
        peer->registerListener(&peerEvents);
        peer->connect("5202", token("5202"));
        ASSERT_TRUE(until([&] { return !peerEvents.connects.empty(); }));
        ASSERT_EQ(peerEvents.connects.back(), 0);
    }
    void TearDown() override {
        peer.reset();
        stopServerAndLink();
    }

    // The list walks its rooms in real time: frames of 50 ms, for up to 10 s.
    bool until(const std::function<bool()>& done) { return LinkedRoomServer::until(done, 0.05, 10s); }
    std::string create(const std::string& name, int seats, const roomclient::RoomProperties& properties) {
        const std::size_t before = peerEvents.created.size();
        peer->createRoom(name, "game", seats, properties);
        if (!until([&] { return peerEvents.created.size() > before; })) return "";
        return peerEvents.created.back().result == 0 ? peerEvents.created.back().room.id : "";
    }

    PeerEvents peerEvents;
    std::unique_ptr<roomclient::BeastRoomServerClient> peer;
};

TEST_F(RoomListServerTest, TheListShowsTheServersTablesAndLeavesOutAMalformedRoom) {
    auto properties = QuickPlay::properties(QuickPlay::kPool, "http://127.0.0.1:9/api/index.php");
    const std::string pool = create("rummy", 2, properties);
    ASSERT_FALSE(pool.empty());
    properties[Game::Verient] = "x";
    const std::string broken = create("rummy", 2, properties);
    ASSERT_FALSE(broken.empty());

    link->startConnection();
    ASSERT_TRUE(until([&] { return session->connectionState == RoomConnectionState::Connected; }));
    // The kind chooser's "All tables" link opens the list on its kind.
    RoomListLayout::show(h.node("RummyLobby/Canvas"), Game::POOL);
    h.tap(kList + "Body/Kinds/4");
    auto* browser = h.node(kList).getComponent<Pellora::LobbyRoomBrowser>();
    const int walks = browser->walksEnded();
    ASSERT_TRUE(until([&] { return browser->walksEnded() > walks && browser->roomListing(pool); }));

    EXPECT_EQ(browser->shownListings().size(), 1u);
    EXPECT_EQ(browser->roomListing(broken), nullptr);
    EXPECT_EQ(h.text(kList + "Body/Container/Row0/gameName"), "POOL 101 ");
    EXPECT_EQ(h.text(kList + "Body/Container/Row0/enterFee"), "\u20b910");
    EXPECT_EQ(h.text(kList + "Body/Container/Row0/players"), "0/2");
    bool logged = false;
    for (const std::string& line : h.log().lines)
        logged = logged || (line.rfind("Ex ", 0) == 0 && line.find(broken) != std::string::npos);
    EXPECT_TRUE(logged);
}

}  // namespace
