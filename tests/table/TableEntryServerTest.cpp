#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "connection/RoomServerLink.h"
#include "connection/RoomServerLinkLayout.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "roomclient/BeastRoomServerClient.h"
#include "server/auth/SessionToken.h"
#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
#include "table/GameSceneLayout.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedRoomServer.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

const std::string kSecret = "table-entry-secret-0123456789abcdef";
const std::string kApiKey = "table-entry-app-key";
const std::string kCreator = "5201";
const std::string kFriend = "5202";
const std::string kCanvas = "GameScene/Canvas/";

// The friend's own client: what it joined and what the table told it.
struct FriendEvents : roomclient::RoomServerListener {
    std::vector<int> connects;
    std::vector<roomclient::RoomEvent> joined;
    std::vector<json> table;
    void onConnectDone(int r) override { connects.push_back(r); }
    void onJoinRoomDone(const roomclient::RoomEvent& e) override { joined.push_back(e); }
    void onChatReceived(const roomclient::ChatEvent& e) override {
        if (e.sender == "game") table.push_back(json::parse(e.text));
    }
    bool heard(const std::string& tag) const {
        for (const json& m : table)
            if (m.value("TAG", "") == tag) return true;
        return false;
    }
};

// The real table screen with the real room-server link and client, against the real room server on
// 127.0.0.1 (port 0): the creator's app makes a private table; a friend joins it by its code.
class TableEntryServerTest : public ::testing::Test, protected LinkedRoomServer {
protected:
    void SetUp() override {
        startServerAndLink(kSecret, kApiKey, kCreator,
                           [](roomserver::RoomServerSettings& settings) { settings.table.startCountdownSeconds = 1; });
        user->RealName = "Asha";
        h.registerScreen("RummyLobby", [](engine::Node&) {});
        h.registerScreen("GameScene", Pellora::GameSceneLayout::build);
        h.open("RummyLobby");
        link->startConnection();
        ASSERT_TRUE(until([&] { return session->connectionState == RoomConnectionState::Connected; }));
    }
    void TearDown() override {
        buddy.reset();
        stopServerAndLink();
    }

    FriendEvents events;
    std::unique_ptr<roomclient::BeastRoomServerClient> buddy;
};

TEST_F(TableEntryServerTest, APrivateTableMadeInTheAppIsJoinedByItsCodeAndStartedByItsCreator) {
    // The lobby's choice of a private Points table to create.
    session->GameType = Game::PRIVATE;
    session->Varient = 1;
    session->VarientType = 0;
    session->NumberofUser = 2;
    session->Price = 0.5f;
    h.prefs().SetInt(PrefKeys::GameMode, Game::Private);
    h.prefs().SetInt(PrefKeys::TableMode, Game::Create);
    h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    h.open("GameScene");

    // Created, joined two seconds later, confirmed: the creator sees the table's code.
    ASSERT_TRUE(until([&] { return h.shown(kCanvas + "TableIDPopUp"); }, 0.05));
    const std::string code = h.text(kCanvas + "TableIDPopUp/Box/CodeWell/TableCode");
    EXPECT_EQ(code.size(), 9u);
    EXPECT_EQ(code, h.prefs().GetString(PrefKeys::TABLE_ID));
    EXPECT_FALSE(h.shown(kCanvas + "CreateRoom"));

    // The friend types the code in an app of its own; here its client joins and asks for a seat.
    buddy = newClient();
    buddy->initialize(kApiKey, "127.0.0.1", port);
    buddy->registerListener(&events);
    buddy->connect(kFriend, token(kFriend));
    ASSERT_TRUE(until([&] { return !events.connects.empty(); }));
    buddy->joinRoom(code);
    ASSERT_TRUE(until([&] { return !events.joined.empty(); }));
    ASSERT_EQ(events.joined.back().result, 0);
    buddy->sendChat(json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", "Ravi"}}.dump());
    ASSERT_TRUE(until([&] { return events.heard("WAITING_FOR_PLAYER"); }));

    // Nothing is dealt until the creator starts, however long the friends wait.
    for (int i = 0; i < 3; ++i) {
        clock.advanceSeconds(1);
        until([] { return false; }, 0.05, 100ms);
    }
    EXPECT_FALSE(events.heard("START_DEAL"));
    EXPECT_TRUE(h.shown(kCanvas + "TableIDPopUp")) << "the code stays up while the table waits";
    EXPECT_EQ(h.text(kCanvas + "NewGameStartedText"), "Waiting for Table Creator to start the game.");

    h.tap(kCanvas + "TableIDPopUp/Box/StartBtn");
    bool dealt = false;
    for (int i = 0; i < 10 && !dealt; ++i) {
        dealt = until([&] { return events.heard("START_DEAL"); }, 0.05, 300ms);
        clock.advanceSeconds(1);
    }
    EXPECT_TRUE(dealt);
    EXPECT_TRUE(until([&] { return !h.shown(kCanvas + "TableIDPopUp"); }, 0.05));
}

}  // namespace
