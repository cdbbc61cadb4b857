#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "account/WebSettings.h"
#include "engine/FramePacer.h"
#include "link/Game.h"
#include "link/ListnerDelegate.h"
#include "link/RoomOperations.h"
#include "link/RoomResults.h"
#include "lobby/LobbySettings.h"
#include "table/CreateTable.h"
#include "tests/table/GameSceneFixture.h"

using namespace gamescene;
using Pellora::CreateTable;

namespace {

// The room server's side of the table search, at the boundary the screens use: every request is
// recorded, and the test answers through the fan-out as the link would.
struct RecordingRooms : RoomOperations {
    std::vector<std::string> calls;
    Properties wanted;
    Properties created;
    int createdMaxUsers = 0;

    void getAllRooms() override { calls.push_back("getAllRooms"); }
    void getLiveRoomInfo(const std::string& id) override { calls.push_back("getLiveRoomInfo " + id); }
    void createRoom(const std::string& name, const std::string& owner, int maxUsers,
                    const Properties& properties) override {
        calls.push_back("createRoom " + name + " " + owner);
        created = properties;
        createdMaxUsers = maxUsers;
    }
    void joinRoom(const std::string& id) override { calls.push_back("joinRoom " + id); }
    void joinRoomWithProperties(const Properties& properties) override {
        calls.push_back("joinRoomWithProperties");
        wanted = properties;
    }
    void subscribeRoom(const std::string& id) override { calls.push_back("subscribeRoom " + id); }
    void leaveRoom(const std::string& id) override { calls.push_back("leaveRoom " + id); }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

RoomResult room(const std::string& id, int result = 0) { return RoomResult{result, {id, "rummy", "game", 2}}; }

class TableEntryTest : public GameSceneTest {
public:
    void SetUp() override {
        GameSceneTest::SetUp();
        h.engine().provide<RoomOperations>(rooms);
        h.prefs().SetInt(PrefKeys::GameMode, Game::Public);
        session->Price = 0.5f;
    }

    // The screen as it opens, and the search a second later.
    void openAndSearch() {
        open();
        h.advance(CreateTable::kSearchDelaySeconds + 0.05);
    }

    std::string searchStatus() const { return h.text(kCanvas + "CreateRoom/Panel/Status"); }
    std::string banner() { return status(); }
    CreateTable& search() const { return *h.node(kCanvas + "CreateRoom").getComponent<CreateTable>(); }

    void joined(const std::string& id) {
        ListnerDelegate::roomJoinDone(room(id));
        ListnerDelegate::roomSubscribeDone(room(id));
        h.frame();
    }

    json meta(const std::string& player, const std::string& id, const std::string& gameMode = "1") {
        return {{"TAG", "ROOM_META"},   {"PLAYER", player},     {"GameType", "1"},
                {"Verient", "3"},       {"VerientType", "101"}, {"Table", "6"},
                {"GameMode", gameMode}, {"Price", "25"},        {"ROOM", id}};
    }

    RecordingRooms rooms;
};

TEST_F(TableEntryTest, EachStoredChoiceReachesTheRoomItsOwnWay) {
    struct Case {
        const char* what;
        int activeTable;
        bool preRoom;
        TableType table;
        int gameMode;
        int tableMode;
        const char* request;  // the one room request a second after the screen opens, or "" for none
        const char* status;
    };
    const std::vector<Case> cases = {
        {"an offer picked in the list", 1, true, TableType::LobbyTable, 1, 0, "createRoom rummy game", "Joining Table"},
        {"a table to return to", 1, false, TableType::ActiveTable, 1, 0, "joinRoom 1042", ""},
        {"returning with nothing chosen", 1, false, TableType::None, 1, 0, "", ""},
        {"a public table", 0, false, TableType::None, 1, 0, "joinRoomWithProperties", "Fetching Table"},
        {"a private table to create", 0, false, TableType::None, 2, 1, "createRoom rummy game", "Creating new table."},
        {"a private table to join", 0, false, TableType::None, 2, 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rooms.calls.clear();
        h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, c.activeTable);
        h.prefs().SetString(PrefKeys::TABLE_ID, "1042");
        h.prefs().SetInt(PrefKeys::GameMode, c.gameMode);
        h.prefs().SetInt(PrefKeys::TableMode, c.tableMode);
        session->isPreRoom = c.preRoom;
        session->preRoomID = 5;
        session->Table = c.table;
        open();
        h.advance(0.9);
        EXPECT_TRUE(rooms.calls.empty()) << "nothing before the second is up";
        h.advance(0.2);
        if (*c.request) {
            ASSERT_EQ(rooms.calls.size(), 1u);
            EXPECT_EQ(rooms.calls[0], c.request);
        } else {
            EXPECT_TRUE(rooms.calls.empty());
        }
        EXPECT_EQ(searchStatus(), c.status);
        EXPECT_EQ(shown("TableJoinPopUp"), c.gameMode == 2 && c.tableMode == 2);
    }
    // The offer's room carries its id; a public search asks for the plain property table.
    const RoomOperations::Properties wanted = {{"GameType", "1"},
                                               {"Verient", "1"},
                                               {"VerientType", "0"},
                                               {"Table", "2"},
                                               {"GameMode", "1"},
                                               {"Price", "0.5"},
                                               {"DOMAIN", h.engine().service<WebSettings>().ApiURL}};
    EXPECT_EQ(rooms.wanted, wanted);
    auto fromOffer = wanted;
    fromOffer["GameMode"] = "2";
    fromOffer.emplace("PRE_ROOM_INDEX", "5");
    rooms.calls.clear();
    h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 1);
    session->isPreRoom = true;
    openAndSearch();
    EXPECT_EQ(rooms.created, fromOffer);
    EXPECT_EQ(banner(), "Joining Table");
}

TEST_F(TableEntryTest, APublicSearchWithNoFreeRoomCreatesOneJoinsItAndHandsOverOnItsConfirmation) {
    user->RealName = "Asha R";
    openAndSearch();
    EXPECT_EQ(banner(), "Fetching table");
    ListnerDelegate::roomJoinDone(room("", 2));
    h.advance(0.9);
    EXPECT_EQ(rooms.count("createRoom"), 0) << "a second after the refusal";
    h.advance(0.2);
    ASSERT_EQ(rooms.count("createRoom rummy game"), 1);
    EXPECT_EQ(rooms.createdMaxUsers, 2);
    EXPECT_EQ(searchStatus(), "Creating new table.");

    ListnerDelegate::roomCreatedDone(room("2077"));
    h.frame();
    EXPECT_EQ(banner(), "Joining Table");
    EXPECT_EQ(searchStatus(), "");
    h.advance(1.9);
    EXPECT_EQ(rooms.count("joinRoom "), 0);
    h.advance(0.2);
    ASSERT_EQ(rooms.count("joinRoom 2077"), 1);

    ListnerDelegate::roomJoinDone(room("2077"));
    h.frame();
    EXPECT_EQ(rooms.count("subscribeRoom 2077"), 1);
    EXPECT_EQ(banner(), "Join table");
    EXPECT_EQ(searchStatus(), "Joining table");
    ListnerDelegate::roomSubscribeDone(room("2077"));
    h.frame();
    EXPECT_EQ(banner(), "Table joined successfully.");
    EXPECT_EQ(searchStatus(), "Table joined successfully.");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "2077");

    h.chat(meta(kRavi, "2077"));
    EXPECT_TRUE(shown("CreateRoom")) << "another player's confirmation";
    EXPECT_EQ(sent("GAME_REQUEST"), 0);
    h.chat(meta(kMe, "2077"));
    EXPECT_FALSE(shown("CreateRoom"));
    EXPECT_TRUE(h.node(kCanvas + "ManageRoom").activeSelf());
    ASSERT_EQ(sent("GAME_REQUEST"), 1) << "the managing panel asks for the seat";
    EXPECT_EQ(h.sentMessages().back().value("DISPLAY_NAME", ""), "Asha R");
    EXPECT_EQ(session->Varient, 3);
    EXPECT_EQ(session->VarientType, 101);
    EXPECT_EQ(session->NumberofUser, 6);
    EXPECT_FLOAT_EQ(session->Price, 25.0f);
    EXPECT_FALSE(shown("TableIDPopUp")) << "only a private table's creator sees its code";

    // The link joins the table again after a broken connection; the table confirms and the seat is
    // asked for again, which the table answers for a seated player with the table as it stands.
    ListnerDelegate::roomJoinDone(room("2077"));
    EXPECT_EQ(rooms.count("subscribeRoom 2077"), 2);
    h.chat(meta(kMe, "2077"));
    EXPECT_EQ(sent("GAME_REQUEST"), 2);
}

TEST_F(TableEntryTest, EveryPracticeGameCreatesARoomForThePlayerAlone) {
    session->GameType = 3;
    session->Price = 1;
    openAndSearch();
    ListnerDelegate::roomJoinDone(room("", 2));
    h.advance(1.1);
    ASSERT_EQ(rooms.count("createRoom rummy game"), 1);
    EXPECT_EQ(rooms.createdMaxUsers, 1) << "the server's bots take the other seats";
    EXPECT_EQ(rooms.created.at("GameType"), "3");

    // A table the room server will not make (not one of its offers) is said, not waited for.
    ListnerDelegate::roomCreatedDone(room("", 11));
    h.frame();
    EXPECT_EQ(searchStatus(), CreateTable::kNotCreated);
    EXPECT_FALSE(shown("LoadingScreen")) << "the panel with its way back shows";
    EXPECT_TRUE(shown("CreateRoom/Panel/BackBtn"));
    EXPECT_FALSE(shown("CreateRoom/Panel/RetryBtn")) << "no room to retry";
}

TEST_F(TableEntryTest, AChosenTableThatIsFullStopsAndRetryJoinsOnlyARoomThatWasBeingJoined) {
    h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 1);
    h.prefs().SetString(PrefKeys::TABLE_ID, "1042");
    session->Table = TableType::LobbyTable;
    openAndSearch();
    ListnerDelegate::roomJoinDone(room("1042", 3));
    h.advance(2);
    EXPECT_EQ(searchStatus(), "Sorry, This table is full. Get back to the lobby to join a new table.");
    EXPECT_EQ(rooms.count("createRoom"), 0) << "a chosen table is not swapped for a new one";
    ASSERT_TRUE(shown("CreateRoom/Panel/RetryBtn"));
    h.tap(kCanvas + "CreateRoom/Panel/RetryBtn");
    EXPECT_EQ(rooms.count("joinRoom 1042"), 2);
    EXPECT_EQ(searchStatus(), "");

    // Returning with no stored table: nothing to join, and retry never asks for a room "0" or "".
    rooms.calls.clear();
    h.prefs().SetString(PrefKeys::TABLE_ID, "");
    openAndSearch();
    EXPECT_EQ(search().roomID, "0");
    EXPECT_FALSE(shown("CreateRoom/Panel/RetryBtn")) << "nothing to retry";
    search().JoinRooms();
    EXPECT_TRUE(rooms.calls.empty());

    // A join this panel never asked for (the link's own, of an empty table id) starts no search.
    h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    session->Table = TableType::None;
    openAndSearch();
    rooms.calls.clear();
    ListnerDelegate::roomJoinDone(room("", 2));  // the search's own refusal
    ListnerDelegate::roomJoinDone(room("", 2));  // and the link's
    h.advance(1.5);
    EXPECT_EQ(rooms.count("createRoom"), 1);
}

TEST_F(TableEntryTest, ARefusedSubscriptionIsAskedAgainAFewTimesThenThePanelSaysSo) {
    openAndSearch();
    ListnerDelegate::roomJoinDone(room("3001"));
    for (int i = 0; i < CreateTable::kSubscribeAttempts; ++i) ListnerDelegate::roomSubscribeDone(room("3001", 2));
    h.frame();
    EXPECT_EQ(rooms.count("subscribeRoom 3001"), CreateTable::kSubscribeAttempts);
    EXPECT_EQ(searchStatus(), CreateTable::kSubscribeFailed);
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
    h.frame();
    h.tap(kCanvas + "CreateRoom/Panel/RetryBtn");
    EXPECT_EQ(rooms.count("joinRoom 3001"), 1) << "the room the search had joined";
}

TEST_F(TableEntryTest, BackFromTheSearchOrTheWaitingOverlayLeavesTheRoomForgetsTheTableAndOpensTheLobby) {
    openAndSearch();
    joined("4001");
    ASSERT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "4001");
    session->Table = TableType::LobbyTable;
    // While a public search runs the table's waiting overlay covers the table; its close is the way back.
    ASSERT_TRUE(shown("LoadingScreen"));
    EXPECT_FALSE(shown("CreateRoom/Panel")) << "one spinner, not two";
    h.tap(kCanvas + "LoadingScreen/Box/CloseBtn");
    h.frame();
    EXPECT_EQ(sent("LEAVE_ROOM"), 1);
    EXPECT_EQ(rooms.count("leaveRoom 4001"), 1);
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 0);
    EXPECT_EQ(session->Table, TableType::None);
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");

    // A join still under way: the room it is joining is left.
    rooms.calls.clear();
    h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 1);
    h.prefs().SetString(PrefKeys::TABLE_ID, "4002");
    session->Table = TableType::ActiveTable;
    openAndSearch();
    h.prefs().SetString(PrefKeys::TABLE_ID, "");
    ListnerDelegate::roomJoinDone(room("4002", 3));
    h.frame();
    // The search stopped: the overlay makes way for the panel and its choices.
    EXPECT_FALSE(shown("LoadingScreen"));
    ASSERT_TRUE(shown("CreateRoom/Panel/BackBtn"));
    h.tap(kCanvas + "CreateRoom/Panel/BackBtn");
    h.frame();
    EXPECT_EQ(rooms.count("leaveRoom 4002"), 1);
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
}

TEST_F(TableEntryTest, APrivateTablesCreatorGetsItsCodeToShareAndStartsTheGame) {
    h.prefs().SetInt(PrefKeys::GameMode, Game::Private);
    h.prefs().SetInt(PrefKeys::TableMode, Game::Create);
    session->GameType = Game::PRIVATE;
    openAndSearch();
    ListnerDelegate::roomCreatedDone(room("583920174"));
    h.advance(2.1);
    joined("583920174");
    h.chat(meta(kMe, "583920174", "2"));
    ASSERT_TRUE(shown("TableIDPopUp"));
    EXPECT_EQ(h.text(kCanvas + "TableIDPopUp/Box/CodeWell/TableCode"), "583920174");
    h.tap(kCanvas + "TableIDPopUp/Box/ShareBtn");
    ASSERT_EQ(h.platform().shares.size(), 1u);
    EXPECT_EQ(h.platform().shares[0],
              "Join me on Rummy Table No.-'583920174' for a game of rummy. Download the app Now! " +
                  h.engine().service<LobbySettings>().DownloadLink);
    h.tap(kCanvas + "TableIDPopUp/Box/StartBtn");
    EXPECT_EQ(sent("START_GAME"), 1);

    // The friends wait for the creator; the code stays up until the table's phase moves on.
    h.chat(json{{"TAG", "WAITING_FOR_PLAYER"}});
    EXPECT_EQ(banner(), "Waiting for Table Creator to start the game.");
    h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", "0"}});
    EXPECT_TRUE(shown("TableIDPopUp"));
    h.chat(json{{"TAG", "GAME_STATE"}, {"VALUE", "1"}});
    EXPECT_FALSE(shown("TableIDPopUp"));
}

TEST_F(TableEntryTest, TheJoinByCodeEntryRefusesAnythingButARoomIdWithoutSendingIt) {
    h.prefs().SetInt(PrefKeys::GameMode, Game::Private);
    h.prefs().SetInt(PrefKeys::TableMode, Game::Join);
    openAndSearch();
    ASSERT_TRUE(shown("TableJoinPopUp"));
    EXPECT_FALSE(shown("TableJoinPopUp/Box/quitePanel"));
    const std::string field = kCanvas + "TableJoinPopUp/Box/RoomId";
    struct Case {
        std::string code;
        const char* toast;
    };
    const std::vector<Case> refused = {{"", "Please enter room id."},
                                       {"12a456789", "Please enter a valid room id."},
                                       {"1234 5678", "Please enter a valid room id."},
                                       {" 123456789", "Please enter a valid room id."},
                                       {"0", "Please enter a valid room id."},
                                       {std::string(10'000, '7'), "Please enter a valid room id."}};
    for (const Case& c : refused) {
        h.node(field).inputField()->text = c.code;
        h.tap(kCanvas + "TableJoinPopUp/Box/JoinBtn");
        ASSERT_FALSE(h.toasts().empty());
        EXPECT_EQ(h.toasts().back(), c.toast) << c.code.substr(0, 20);
        EXPECT_TRUE(shown("TableJoinPopUp"));
    }
    EXPECT_TRUE(rooms.calls.empty()) << "nothing was sent";

    h.node(field).inputField()->text = "583920174";
    h.tap(kCanvas + "TableJoinPopUp/Box/JoinBtn");
    EXPECT_EQ(rooms.count("joinRoom 583920174"), 1);
    EXPECT_FALSE(shown("TableJoinPopUp"));
    // A code nobody has: the search says so and the entry comes back for another try.
    ListnerDelegate::roomJoinDone(room("", 2));
    h.frame();
    EXPECT_EQ(searchStatus(), CreateTable::kFull);
    EXPECT_TRUE(shown("TableJoinPopUp"));
    h.chat(meta(kMe, "583920174", "2"));
    EXPECT_FALSE(shown("TableIDPopUp")) << "a joiner does not get the code pop-up";

    // Cancel asks first; leaving goes back to the lobby.
    h.tap(kCanvas + "TableJoinPopUp/Box/CancelBtn");
    ASSERT_TRUE(shown("TableJoinPopUp/Box/quitePanel"));
    h.tap(kCanvas + "TableJoinPopUp/Box/quitePanel/StayBtn");
    EXPECT_FALSE(shown("TableJoinPopUp/Box/quitePanel"));
    h.tap(kCanvas + "TableJoinPopUp/Box/CancelBtn");
    h.tap(kCanvas + "TableJoinPopUp/Box/quitePanel/LeaveBtn");
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
}

TEST_F(TableEntryTest, AJoinedTableTheRoomServerNoLongerHasSendsThePlayerToTheLobbyWithANotice) {
    openAndSearch();
    joined("1042");
    h.chat(meta(kMe, "1042"));
    ListnerDelegate::roomJoinDone(room("977", 2));
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "GameScene") << "a refused join of another room changes nothing";

    // The room server restarted: the link's join of the stored table fails.
    ListnerDelegate::roomJoinDone(room("1042", 2));
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
    EXPECT_TRUE(h.popup().shown);
    EXPECT_EQ(h.popup().description, "This table has closed. Please pick a table from the lobby.");
}

TEST_F(TableEntryTest, TheSpinnerTurnsWhileTheSearchIsShown) {
    h.prefs().SetInt(PrefKeys::GameMode, Game::Private);
    h.prefs().SetInt(PrefKeys::TableMode, Game::Create);
    open();
    engine::Node& ring = h.node(kCanvas + "CreateRoom/Panel/Ring");
    const float before = ring.rotation;
    h.advance(0.2);
    EXPECT_NEAR(ring.rotation - before, 10 * CreateTable::kDegreesPerStep, CreateTable::kDegreesPerStep);
}

TEST_F(TableEntryTest, ASeatedTableWhoseDealHasStartedRestsWithoutDrawing) {
    openAndSearch();
    joined("1042");
    h.chat(meta(kMe, "1042"));
    h.chat(roomInfo());
    h.chat(json{{"TAG", "START_DEAL"}});
    h.chat(json{{"TAG", "CARDS_INFO"}, {"PLAYER", kMe}, {"CARDS", dealtCards()}});
    EXPECT_FALSE(shown("CreateRoom")) << "the search is over once the table is joined";
    EXPECT_FALSE(shown("LoadingScreen"));
    const float ring = h.node(kCanvas + "CreateRoom/Panel/Ring").rotation;
    h.advance(3);  // the deal's own movements settle

    // The app's loop: after each frame the pacer says whether to draw and how long the loop may sleep.
    engine::FramePacer pacer(h.engine());
    pacer.needsPicture();
    const double seconds = 10;
    long frames = 0;
    long pictures = 0;
    const double end = h.engine().time() + seconds;
    for (double wait = 0; h.engine().time() < end; ++frames) {
        h.frame(std::max(wait, 1e-4));
        if (pacer.needsPicture()) ++pictures;
        wait = pacer.secondsToWait(1.0 / 60);
    }
    EXPECT_EQ(pictures, 0);
    // Woken only to let clocks that are read in Update move and for the connection check, not by the
    // timers of hidden spinners.
    const double wakes = seconds / engine::FramePacer::kRestSeconds + seconds / Pellora::GameScene::kHeartbeatSeconds;
    EXPECT_LE(frames, static_cast<long>(wakes) + 5);
    EXPECT_EQ(h.node(kCanvas + "CreateRoom/Panel/Ring").rotation, ring);
}

}  // namespace
