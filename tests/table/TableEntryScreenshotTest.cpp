#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/SdlFrontEnd.h"
#include "link/Game.h"
#include "link/ListnerDelegate.h"
#include "link/RoomOperations.h"
#include "link/RoomResults.h"
#include "tests/support/PictureColours.h"
#include "tests/table/GameSceneFixture.h"

namespace {

using namespace gamescene;

// Room requests go nowhere: the pictures need only the screen's answers to them.
struct QuietRooms : RoomOperations {
    void getAllRooms() override {}
    void getLiveRoomInfo(const std::string&) override {}
    void createRoom(const std::string&, const std::string&, int, const Properties&) override {}
    void joinRoom(const std::string&) override {}
    void joinRoomWithProperties(const Properties&) override {}
    void subscribeRoom(const std::string&) override {}
    void leaveRoom(const std::string&) override {}
};

// The ways into a table drawn by the real front end into build/screenshots/TableEntry-<name>-1280x720.png.
class TableEntryScreenshot : public GameSceneTest {
public:
    void SetUp() override {
        GameSceneTest::SetUp();
        h.engine().provide<RoomOperations>(rooms);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        FrontEndOptions options;
        options.width = 1280;
        options.height = 720;
        options.software = true;
        options.hidden = true;
        front.open(options);
        user->Coin = 1250.55f;
    }

    void shoot(const std::string& name) {
        front.pumpEvents();
        front.step(0);
        const std::filesystem::path out =
            std::filesystem::path(RUMMY_SCREENSHOT_DIR) / ("TableEntry-" + name + "-1280x720.png");
        std::filesystem::create_directories(out.parent_path());
        front.savePng(out);
        ASSERT_TRUE(std::filesystem::exists(out));
        EXPECT_GE(pictureColours(out), 64u);
    }

    void privateTable(int tableMode) {
        session->GameType = Game::PRIVATE;
        h.prefs().SetInt(PrefKeys::GameMode, Game::Private);
        h.prefs().SetInt(PrefKeys::TableMode, tableMode);
        open();
        h.advance(1.1);
    }

    QuietRooms rooms;
    SdlFrontEnd front{h.engine(), nullptr};
};

TEST_F(TableEntryScreenshot, TheSearchWhileTheRoomServerMakesAPrivateTable) {
    privateTable(Game::Create);
    h.advance(0.2);
    ASSERT_TRUE(shown("CreateRoom/Panel"));
    shoot("Search");
}

TEST_F(TableEntryScreenshot, ASearchThatStoppedAtAFullTable) {
    h.prefs().SetInt(PrefKeys::GameMode, Game::Public);
    h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 1);
    h.prefs().SetString(PrefKeys::TABLE_ID, "5839201");
    session->Table = TableType::LobbyTable;
    open();
    h.advance(1.1);
    ListnerDelegate::roomJoinDone(RoomResult{3, {"5839201", "rummy", "game", 2}});
    h.advance(0.2);
    ASSERT_TRUE(shown("CreateRoom/Panel/RetryBtn"));
    shoot("Full");
}

TEST_F(TableEntryScreenshot, ThePrivateTablesCodePopUp) {
    privateTable(Game::Create);
    ListnerDelegate::roomJoinDone(RoomResult{0, {"583920174", "rummy", "game", 2}});
    ListnerDelegate::roomSubscribeDone(RoomResult{0, {"583920174", "rummy", "game", 2}});
    h.chat(json{{"TAG", "ROOM_META"},
                {"PLAYER", kMe},
                {"GameType", "4"},
                {"Verient", "1"},
                {"VerientType", "0"},
                {"Table", "2"},
                {"GameMode", "2"},
                {"Price", "0.5"},
                {"ROOM", "583920174"}});
    h.chat(json{{"TAG", "WAITING_FOR_PLAYER"}});
    h.advance(0.5);
    ASSERT_TRUE(shown("TableIDPopUp"));
    shoot("CodePopUp");
}

TEST_F(TableEntryScreenshot, TheJoinByCodeEntry) {
    privateTable(Game::Join);
    ASSERT_TRUE(shown("TableJoinPopUp"));
    h.node(kCanvas + "TableJoinPopUp/Box/RoomId").inputField()->text = "5839201";
    h.advance(0.2);
    shoot("JoinByCode");
}

}  // namespace
