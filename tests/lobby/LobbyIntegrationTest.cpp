#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "server/api/ApiServer.h"
#include "server/api/ApiService.h"
#include "server/api/SqliteStorage.h"
#include "server/room/RoomServer.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/ServerClock.h"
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

        const std::string database =
            (std::filesystem::temp_directory_path() / ("lobby-it-" + std::to_string(::getpid()) + ".sqlite")).string();
        std::filesystem::remove(database);
        api_.tokenSecret = kSecret;
        api_.databasePath = database;
        api_.threads = 2;
        api_.passwordOpsLimit = 1;
        api_.passwordMemLimit = 8192;
        api_.roomHost = "127.0.0.1";
        api_.roomPort = room_->port();
        api_.roomApiKey = kRoomKey;
        storage_ = std::make_unique<api::SqliteStorage>(api_.databasePath);
        service_ = std::make_unique<api::ApiService>(api_, *storage_);
        server_ = std::make_unique<api::ApiServer>(*service_);
        apiPort_ = server_->start();
    }
    void TearDown() override {
        server_->stop();
        room_->stop();
        std::filesystem::remove(api_.databasePath);
    }

    roomserver::SystemClock clock_;
    std::unique_ptr<roomserver::RoomServer> room_;
    api::ApiSettings api_;
    std::unique_ptr<api::SqliteStorage> storage_;
    std::unique_ptr<api::ApiService> service_;
    std::unique_ptr<api::ApiServer> server_;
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
    EXPECT_NE(out.str().find("room server 127.0.0.1:" + std::to_string(room_->port()) + ": connected, joined its lobby"),
              std::string::npos)
        << out.str();
}

TEST_F(LobbyIntegrationTest, AWrongRoomKeyNeverReachesTheRoomLobby) {
    server_->stop();
    api_.roomApiKey = "not-the-room-key";
    service_ = std::make_unique<api::ApiService>(api_, *storage_);
    server_ = std::make_unique<api::ApiServer>(*service_);
    apiPort_ = server_->start();

    HeadlessPlayer::Options options;
    options.apiUrl = "http://127.0.0.1:" + std::to_string(apiPort_) + "/api/index.php";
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

}  // namespace
