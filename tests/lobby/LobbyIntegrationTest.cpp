#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
#include "tests/support/LocalApiServer.h"
#include "tools/headless/HeadlessPlayer.h"

namespace {

constexpr const char* kSecret = "lobby-integration-secret-0123456789-abc";
constexpr const char* kRoomKey = "lobby-integration-room-key";

// Both real servers on 127.0.0.1, port 0, sharing the token secret; the web API points the app's room
// link at the room server, as ./play sets them up.
class LobbyIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        roomserver::RoomServerSettings room;
        room.tokenSecret = kSecret;
        room.apiKey = kRoomKey;
        room_ = std::make_unique<roomserver::RoomServer>(room, clock_);
        room_->start();

        api_ = std::make_unique<LocalApiServer>(LocalApiServer::Options{kSecret, "127.0.0.1", room_->port(), kRoomKey});
        apiPort_ = api_->port();
    }
    void TearDown() override {
        api_.reset();
        room_->stop();
    }

    roomserver::SystemClock clock_;
    std::unique_ptr<roomserver::RoomServer> room_;
    std::unique_ptr<LocalApiServer> api_;
    int apiPort_ = 0;
};

TEST_F(LobbyIntegrationTest, ANewPlayerReachesTheLobbyAndTheLobbyStartsTheRoomLink) {
    HeadlessPlayer::Options options;
    options.apiUrl = "http://127.0.0.1:" + std::to_string(apiPort_) + "/api/index.php";
    options.timeoutSeconds = 15;
    std::ostringstream out;
    int result = -1;
    {
        HeadlessPlayer player(options, out);
        result = player.run();
    }
    EXPECT_EQ(result, 0) << out.str();
    EXPECT_NE(out.str().find("in the lobby RummyLobby"), std::string::npos) << out.str();
    EXPECT_NE(
        out.str().find("room server 127.0.0.1:" + std::to_string(room_->port()) + ": connected, joined its lobby"),
        std::string::npos)
        << out.str();
}

TEST_F(LobbyIntegrationTest, AWrongRoomKeyNeverReachesTheRoomLobby) {
    api_ = std::make_unique<LocalApiServer>(
        LocalApiServer::Options{kSecret, "127.0.0.1", room_->port(), "not-the-room-key"});
    apiPort_ = api_->port();

    HeadlessPlayer::Options options;
    // The server's address as ./play prints it, without the endpoint's path: the player adds it.
    options.apiUrl = "http://127.0.0.1:" + std::to_string(apiPort_);
    options.timeoutSeconds = 10;
    std::ostringstream out;
    int result = -1;
    {
        HeadlessPlayer player(options, out);
        result = player.run();
    }
    EXPECT_EQ(result, 1) << out.str();
    EXPECT_NE(out.str().find("in the lobby RummyLobby"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("the room server refused"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("joined its lobby"), std::string::npos) << out.str();
}

// An address where our web API is not fails before anything is typed, says what was tried and what to do.
TEST_F(LobbyIntegrationTest, AnAddressWithoutTheWebApiFailsAtOnceAndSaysWhatToDo) {
    // A port that was ours a moment ago and that nothing listens on now.
    LocalApiServer gone(LocalApiServer::Options{kSecret, "127.0.0.1", room_->port(), kRoomKey});
    gone.stop();
    const std::string nobody = "http://127.0.0.1:" + std::to_string(gone.port());
    struct Case {
        std::string url;
        std::string said;
    };
    for (const Case& c : {Case{nobody, "cannot reach the web API at " + nobody + "/api/index.php ("},
                          Case{"http://127.0.0.1:" + std::to_string(apiPort_) + "/elsewhere/api/index.php",
                               "answered HTTP 404, but not as our web API"}}) {
        SCOPED_TRACE(c.url);
        HeadlessPlayer::Options options;
        options.apiUrl = c.url;
        std::ostringstream out;
        int result = -1;
        {
            HeadlessPlayer player(options, out);
            result = player.run();
        }
        EXPECT_EQ(result, 1) << out.str();
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("--api"), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("signing up"), std::string::npos) << "no form is filled: " << out.str();
    }
}

}  // namespace
