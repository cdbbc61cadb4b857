/*
 * Opens a small lobby screen with one GameManager and checks the session data it holds. The
 * session starts with fixed values, outlives a change of screen, takes over the address of a room
 * server, and reacts to push events from the platform.
 */
#include <gtest/gtest.h>

#include "link/FieldError.h"
#include "link/GameManager.h"
#include "tests/support/Harness.h"

namespace {

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.registerScreen("Lobby", [](engine::Node& root) { root.addChild("GameManager").addComponent<GameManager>(); });
        // Stored before the screen opens, because the session reads and logs the token as it
        // starts.
        h.prefs().SetString("FCM_TOKEN", "tok-123");
        h.open("Lobby");
        session = GameManager::getInstance();
    }
    Harness h;
    GameManager* session = nullptr;
};

TEST_F(GameManagerTest, StartsWithItsStartValuesAndLogsTheStoredPushTokenRedacted) {
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->connectionState, RoomConnectionState::NoConnected);
    EXPECT_EQ(session->Table, TableType::None);
    EXPECT_EQ(session->port, 0);
    EXPECT_TRUE(h.log().contains("FCM_TOKEN"));
    EXPECT_FALSE(h.log().contains("tok-123")) << "the token itself never reaches the log";
}

TEST_F(GameManagerTest, ASecondScreensCopyLeavesTheConnectionStateAlone) {
    session->connectionState = RoomConnectionState::Connected;
    // Opening the screen again adds a second GameManager. The first must stay the instance and
    // keep its state, or a change of screen would lose the connection.
    h.open("Lobby");
    EXPECT_EQ(GameManager::getInstance(), session);
    EXPECT_EQ(session->connectionState, RoomConnectionState::Connected);
}

TEST_F(GameManagerTest, CopiesTheRoomServerAddressAndStopsAtABadPort) {
    session->copyRoomServer({{"api_key", "key-1"}, {"port", "9933"}, {"ipAddress", ""}});
    EXPECT_EQ(session->api_key, "key-1");
    EXPECT_EQ(session->port, 9933);
    EXPECT_EQ(session->ipAddress, "") << "an empty host stays empty";

    EXPECT_THROW(session->copyRoomServer({{"api_key", "key-2"}, {"port", "x"}, {"ipAddress", "10.0.0.1"}}), FieldError);
    EXPECT_EQ(session->api_key, "key-2") << "what was copied before the port keeps its new value";
    EXPECT_EQ(session->ipAddress, "");
}

TEST_F(GameManagerTest, StoresReceivedPushTokensAndLogsNotifications) {
    h.platform().onTokenReceived.raise("");
    EXPECT_EQ(h.prefs().GetString("FCM_TOKEN", "unset"), "");
    // Body, title and each data pair are logged in the form name :value, so the pair table and 12
    // appears as table :12.
    h.platform().onMessageReceived.raise(engine::PushMessage{"Bonus", "You won", {{"table", "12"}}});
    EXPECT_TRUE(h.log().contains("Body :You won"));
    EXPECT_TRUE(h.log().contains("Title :Bonus"));
    EXPECT_TRUE(h.log().contains("table :12"));
}

}  // namespace
