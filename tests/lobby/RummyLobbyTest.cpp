/*
 * Drives the lobby screen without a display: each test sets preferences, session or user fields,
 * opens the screen on a Harness, then taps nodes by path or feeds in replies. The fixture builds
 * the shared records and registers the screens, and leaves opening the lobby to the test. User
 * data arrives as answered USER_INFO requests, while room-server results are raised on the
 * recording client's listener, usually followed by a frame before the checks. Results are read
 * from node visibility and texts, stored preferences, the active screen and the calls the client
 * has recorded.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "connection/RoomServerLink.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "lobby/LobbySettings.h"
#include "lobby/QuickPlay.h"
#include "lobby/RummyLobbyLayout.h"
#include "lobby/RummyLobyTopPanel.h"
#include "tests/lobby/LobbyRecords.h"
#include "tests/lobby/RecordingRoomClient.h"
#include "tests/support/Harness.h"

using json = nlohmann::json;

namespace {

const std::string kCanvas = "RummyLobby/Canvas/";
// Built from kCanvas at start-up. Constants in one source file are initialised in the order they
// are written, so kCanvas has to stay above this line.
const std::string kTop = kCanvas + "TopPanel/";

// The lobby with the run's records and a room-server link whose client only records.
class LobbyTest : public ::testing::Test {
protected:
    // Runs before each test on a newly constructed fixture, so preferences, HTTP calls and client
    // counts do not carry over between tests. Inside a test that loops, they do.
    void SetUp() override {
        const LobbyRecords records = LobbyRecords::build(h);
        session = records.session;
        user = records.user;
        client = records.client;

        // The same id appears in record(), in the "id" field expected on USER_INFO requests and in
        // the expected "connect 42" call, so these have to change together.
        user->ConnectionId = "42";
        user->Name = "Asha";
        // Registered but not opened, so a test can still set what the lobby reads on entry. The
        // login and game screens are empty, which is enough for tests that check just the active
        // screen's name.
        h.registerScreen("RummyLobby", RummyLobbyLayout::build);
        h.registerScreen("LoginScene", [](engine::Node&) {});
        h.registerScreen("GameScene", [](engine::Node&) {});
    }

    // A complete server record for an active user, with numbers written as strings. A test passes
    // the fields it cares about: record({{"status", "0"}}) changes the status and keeps the other
    // defaults.
    static json record(json overrides = json::object()) {
        json r = {{"status", "1"},
                  {"id", "42"},
                  {"name", "Asha"},
                  {"email", "a@example.com"},
                  {"mobile", "9876543210"},
                  {"coin", "1500"},
                  {"deposite", "0"},
                  {"bonus", "250"},
                  {"r_code", "ASHA42"},
                  {"first_payment", "0"},
                  {"access_token", "tok en/1"},
                  {"icard_verify", "0"},
                  {"bank_verify", "0"},
                  {"aadhar_verification", "0"},
                  {"prime", "0"},
                  {"mobile_v", "1"},
                  {"email_v", "0"},
                  {"app_version", "1.0"},
                  {"app_url", ""},
                  {"update_pop", "0"},
                  {"api_key", "room-key"},
                  {"port", "9000"},
                  {"ipAddress", "127.0.0.1"}};
        // Replaces a default by key, or adds the key if the defaults lack it, so a misspelled
        // field name goes in silently and leaves the real default in place.
        for (auto& [key, value] : overrides.items()) r[key] = value;
        return r;
    }

    // Answers the latest USER_INFO request with one record.
    void answerRefresh(const json& userRecord) {
        RecordingHttp::Call* call = h.http().lastWithTag("USER_INFO");
        // A fatal assertion returns from this helper alone, not from the calling test, and it
        // compiles only in a function returning void.
        ASSERT_NE(call, nullptr);
        // The record is wrapped in a one-element array under "data", next to the status and
        // message of the reply itself. That "OK" is separate from the record's own "status" field.
        h.http().respond(*call, 200,
                         json{{"status", "OK"}, {"message", ""}, {"data", json::array({userRecord})}}.dump());
        h.frame();
    }

    // Counts by the TAG field, so requests with other tags do not disturb the totals.
    int userInfoRequests() {
        int n = 0;
        for (const auto& call : h.http().calls())
            if (call.field("TAG") == "USER_INFO") ++n;
        return n;
    }

    Harness h;
    // Filled in by SetUp from the records built on h. The fixture does not delete these pointers.
    GameManager* session = nullptr;
    UserController* user = nullptr;
    RecordingRoomClient* client = nullptr;
};

TEST_F(LobbyTest, EnteringClearsTheReturningStateAndOffersResumeOnlyWithAStoredTable) {
    // Both passes share one harness. The empty id must hide the resume button and "1007" must show
    // it.
    for (const std::string tableId : {"", "1007"}) {
        SCOPED_TRACE("TABLE_ID \"" + tableId + "\"");
        h.prefs().SetString(PrefKeys::TABLE_ID, tableId);
        // Set to the opposite of what entry should leave behind, as is the session's Table below,
        // so the later checks prove a reset and not just an untouched default.
        h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 1);
        session->Table = TableType::ActiveTable;

        h.open("RummyLobby");

        EXPECT_EQ(h.shown(kCanvas + "BottomPanel/ActiveTable"), !tableId.empty());
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 0);
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::CONNECTION_STATUS), 12);
        EXPECT_EQ(session->Table, TableType::None);
        EXPECT_FALSE(h.shown(kCanvas + "InternetConnPopUp"));
    }
    // The count runs across both passes: two openings, one lobby join each.
    EXPECT_EQ(client->count("joinLobby"), 2);
}

TEST_F(LobbyTest, ResumeOpensTheTableScreenAsAReturningPlayer) {
    h.prefs().SetString(PrefKeys::TABLE_ID, "1007");
    // Starts as true so that the check after the tap shows that resuming clears it.
    session->isPreRoom = true;
    h.open("RummyLobby");

    h.tap(kCanvas + "BottomPanel/ActiveTable");

    EXPECT_EQ(h.engine().activeScreen(), "GameScene");
    EXPECT_EQ(session->Table, TableType::ActiveTable);
    EXPECT_FALSE(session->isPreRoom);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 1);
}

TEST_F(LobbyTest, EveryShowAndFocusRefreshesTheUserAndAFreshActiveRecordStartsTheLink) {
    h.open("RummyLobby");
    // Opening the screen sends the first request by itself. No connection is made until that
    // request has been answered with an active record.
    ASSERT_EQ(userInfoRequests(), 1);
    EXPECT_EQ(h.http().lastWithTag("USER_INFO")->field("id"), "42");
    EXPECT_EQ(client->count("connect"), 0);

    answerRefresh(record({{"name", "Asha K"}, {"coin", "1500.5"}, {"bonus", "250"}}));

    EXPECT_EQ(h.text(kTop + "Name"), "Asha K");
    // "1500.5" gains a thousands separator and a second decimal, while the whole bonus "250" is
    // shown without decimals.
    EXPECT_EQ(h.text(kTop + "CashBox/Coin"), "\u20b91,500.50");
    EXPECT_EQ(h.text(kTop + "BonusBox/Free_coin"), "\u20b9250");
    // The link is initialised from the record's api_key, ipAddress and port, in that order, and
    // then connects with the user's id.
    EXPECT_EQ(client->count("initialize room-key 127.0.0.1 9000"), 1);
    EXPECT_EQ(client->count("connect 42"), 1);

    // Losing focus must send nothing; regaining it sends the second request.
    h.engine().applicationFocus(false);
    EXPECT_EQ(userInfoRequests(), 1);
    h.engine().applicationFocus(true);
    EXPECT_EQ(userInfoRequests(), 2);
}

TEST_F(LobbyTest, BalancesDropAZeroFraction) {
    struct Case {
        float coin;
        int bonus;
        const char* cash;
        const char* bonusText;
    };
    // Digits are grouped the Indian way, the last three and then pairs, so 123456.5 becomes
    // 1,23,456.50 and 100000 becomes 1,00,000. The fractions .5 and .25 are exact in a float, so
    // rounding cannot blur the expected text.
    for (const Case& c :
         {Case{1500, 0, "\u20b91,500", "\u20b90"}, Case{123456.5f, 100000, "\u20b91,23,456.50", "\u20b91,00,000"},
          Case{0.25f, 7, "\u20b90.25", "\u20b97"}}) {
        EXPECT_EQ(RummyLobyTopPanel::cashText(c.coin), c.cash);
        EXPECT_EQ(RummyLobyTopPanel::bonusText(c.bonus), c.bonusText);
    }
}

TEST_F(LobbyTest, AForcedUpdateWithANewerVersionShowsTheNoticeAndSignsOutButStillConnects) {
    h.platform().version = "1.0";
    // Stored up front so that its absence after the reply proves the sign-out.
    h.prefs().SetString(PrefKeys::ConnectionId, "42");
    h.open("RummyLobby");

    answerRefresh(record({{"update_pop", "1"}, {"app_version", "1.1"}, {"app_url", "https://example.com/app"}}));

    EXPECT_TRUE(h.shown(kCanvas + "UpdatePopUp"));
    EXPECT_FALSE(h.prefs().HasKey(PrefKeys::ConnectionId));
    // The notice and the sign-out do not hold back the link: the record is still active, so one
    // connection is made.
    EXPECT_EQ(client->count("connect"), 1);
    h.tap(kCanvas + "UpdatePopUp/Box/UpdateBtn");
    // Fatal, because the next line indexes the first element.
    ASSERT_EQ(h.platform().openedUrls.size(), 1u);
    EXPECT_EQ(h.platform().openedUrls[0], "https://example.com/app");
}

TEST_F(LobbyTest, AForcedUpdateWithTheSameVersionShowsNothing) {
    h.platform().version = "1.1";
    h.prefs().SetString(PrefKeys::ConnectionId, "42");
    h.open("RummyLobby");

    // update_pop is still "1" here, so the flag alone is not enough: with 1.1 on both sides there
    // is no notice and the stored id survives.
    answerRefresh(record({{"update_pop", "1"}, {"app_version", "1.1"}}));

    EXPECT_FALSE(h.shown(kCanvas + "UpdatePopUp"));
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "42");
}

TEST_F(LobbyTest, AnInactiveRecordNeverStartsTheLink) {
    h.open("RummyLobby");
    // The inactive status arrives in the server's reply here. That keeps the link closed but does
    // not bring up the inactive notice, unlike the next test, which changes the user object
    // itself.
    answerRefresh(record({{"status", "0"}}));
    EXPECT_EQ(client->count("connect"), 0);
    EXPECT_FALSE(h.shown(kCanvas + "InactivePop"));
}

TEST_F(LobbyTest, ARefreshFindingTheAccountInactiveSignsOutAndLeadsToLogin) {
    h.prefs().SetString(PrefKeys::ConnectionId, "42");
    h.open("RummyLobby");
    // Changed after opening, and the refresh is then announced directly through the delegate, with
    // no HTTP reply involved. The lobby has to be open first in order to react.
    user->status = false;

    GameDelegate::refreshDone();
    h.frame();

    EXPECT_TRUE(h.shown(kCanvas + "InactivePop"));
    // This sign-out empties the whole preference store, whereas the forced update test checks just
    // the removal of ConnectionId.
    EXPECT_TRUE(h.prefs().values().empty());
    EXPECT_EQ(client->count("connect"), 0);
    h.tap(kCanvas + "InactivePop/Box/OkBtn");
    EXPECT_EQ(h.engine().activeScreen(), "LoginScene");
}

TEST_F(LobbyTest, ShareTextAndWebPages) {
    h.engine().service<LobbySettings>().DownloadLink = "https://example.com/get";
    WebSettings& settings = h.engine().service<WebSettings>();
    settings.SiteURL = "https://site.example/";
    settings.AccountPageURL = "https://site.example/ViewController.php";
    h.open("RummyLobby");
    user->REFFERAL_CODE = "ASHA42";
    // The space and the slash are deliberate: they must reach the account page's address
    // percent-encoded, as tok%20en%2F1.
    user->ACCESS_TOKEN = "tok en/1";

    h.tap(kCanvas + "BottomPanel/ShareBtn");
    h.tap(kCanvas + "BottomPanel/InstructionBtn");
    h.tap(kCanvas + "BottomPanel/HowToPlayBtn");
    h.tap(kTop + "VerifyBtn");

    ASSERT_EQ(h.platform().shares.size(), 1u);
    // The two literals join with no space between them, so the expected text runs straight from
    // "Now!" into the link.
    EXPECT_EQ(h.platform().shares[0],
              "Asha invited You to Play Rummy on Tirvam Rummy. Use Code:- ASHA42 Download the app Now!"
              "https://example.com/get");
    // Comparing the whole list also checks the order of the taps and that sharing opened no page.
    EXPECT_EQ(
        h.platform().openedUrls,
        (std::vector<std::string>{"https://site.example/term-condition.php", "https://site.example/how-to-play.php",
                                  "https://site.example/ViewController.php?token=tok%20en%2F1&TAG=ACCOUNT"}));
}

TEST_F(LobbyTest, PanelsOpenAndCloseByTheirButtons) {
    h.open("RummyLobby");
    struct Case {
        std::string button;
        std::string panel;
    };
    for (const Case& c :
         {Case{kTop + "CashBox/AddCashBtn", "addCash"}, Case{kTop + "SettingsBtn", "SettingPanel"},
          Case{kTop + "RedeemBtn", "RedeemPanel"}, Case{kCanvas + "BottomPanel/RedeemBtn", "RedeemPanel"},
          Case{kCanvas + "BottomPanel/ReferBtn", "RaferalPanel"}}) {
        SCOPED_TRACE(c.button);
        // RedeemPanel is opened by two different buttons, so this also confirms that the previous
        // case left it closed.
        EXPECT_FALSE(h.shown(kCanvas + c.panel));
        h.tap(c.button);
        EXPECT_TRUE(h.shown(kCanvas + c.panel));
        h.tap(kCanvas + c.panel + "/Box/CloseBtn");
        EXPECT_FALSE(h.shown(kCanvas + c.panel));
    }

    // The room list is reached in two steps: play on the cash game tile, then the tables button of
    // the rummy type panel.
    h.tap(kCanvas + "LobbyPop/rummyTypePanel/GameType/CashGame/PlayBtn");
    h.tap(kCanvas + "LobbyPop/rummyTypePanel/RummyType/TablesBtn");
    EXPECT_TRUE(h.shown(kCanvas + "RoomList"));
    EXPECT_FALSE(h.shown(kCanvas + "LobbyPop")) << "covered by the list";
    h.tap(kCanvas + "RoomList/Body/BackBtn");
    EXPECT_FALSE(h.shown(kCanvas + "RoomList"));
    EXPECT_TRUE(h.shown(kCanvas + "LobbyPop"));

    // The popup is put up by hand with the lobby panel switched off, to check that its close
    // button also brings the panel back.
    h.node(kCanvas + "GameTypePop").setActive(true);
    h.node(kCanvas + "LobbyPop").setActive(false);
    h.tap(kCanvas + "GameTypePop/Box/CloseBtn");
    EXPECT_FALSE(h.shown(kCanvas + "GameTypePop"));
    EXPECT_TRUE(h.node(kCanvas + "LobbyPop").activeSelf());
}

TEST_F(LobbyTest, ConnectionLossWinnerAndQuit) {
    // Set before opening, since the winner popup is expected as soon as the lobby appears.
    user->isWinner = 1;
    h.open("RummyLobby");
    EXPECT_TRUE(h.shown(kCanvas + "WinnerPopUp"));

    // Given some text first, so that the empty string checked below shows the status call cleared
    // it.
    h.node(kCanvas + "InternetStatusText").text()->text = "Connecting 3";
    ListnerDelegate::internetStatus("Connecting 4", -1);
    EXPECT_EQ(h.text(kCanvas + "InternetStatusText"), "");
    ListnerDelegate::internetDisconnect();
    EXPECT_TRUE(h.shown(kCanvas + "InternetConnPopUp"));

    h.pressBack();
    ASSERT_TRUE(h.shown(kCanvas + "QuitPop"));
    h.tap(kCanvas + "QuitPop/Box/NoBtn");
    EXPECT_EQ(h.platform().quits, 0);
    // Answering no has closed nothing but the question, so back has to raise it again before yes
    // can be tapped.
    h.pressBack();
    h.tap(kCanvas + "QuitPop/Box/YesBtn");
    EXPECT_EQ(h.platform().quits, 1);
}

TEST_F(LobbyTest, HiddenLobbyNoLongerReactsToConnectionLoss) {
    h.open("RummyLobby");
    h.node(kCanvas).setActive(false);
    ListnerDelegate::internetDisconnect();
    // The canvas is switched back on before the check, so a popup activated while it was hidden
    // would be noticed. activeSelf reads the popup's own flag.
    h.node(kCanvas).setActive(true);
    EXPECT_FALSE(h.node(kCanvas + "InternetConnPopUp").activeSelf());
}

// ---- one-tap play (the headless player's way to a table) ---------------------------------------------

// A one-tap player on the lobby's canvas, with its status line.
QuickPlay& quickPlay(Harness& h) {
    engine::Node& canvas = h.node(kCanvas);
    // Reuses the component already on the canvas, so a second call within one screen reaches the
    // same player and its search in progress. Adding another would make the repeated-tap check
    // meaningless.
    if (auto* existing = canvas.getComponent<QuickPlay>()) return *existing;
    auto& quick = canvas.addComponent<QuickPlay>();
    engine::Node& status = canvas.addChild("QuickPlayStatus");
    status.addText();
    quick.Status = &status;
    return quick;
}

const QuickPlay::Kind& kindNamed(const std::string& name) {
    // Any name other than "Points" or "Pool" falls through to deals, including a misspelled one.
    return name == "Points" ? QuickPlay::kPoints : name == "Pool" ? QuickPlay::kPool : QuickPlay::kDeals;
}

TEST_F(LobbyTest, EachPlayTileSeatsThePlayerAtATableOfItsKindThroughAPropertyJoin) {
    struct Case {
        const char* tile;
        const char* verient;
        const char* verientType;
        const char* price;
    };
    for (const Case& c :
         {Case{"Points", "1", "0", "0.5"}, Case{"Pool", "3", "101", "10"}, Case{"Deals", "2", "2", "10"}}) {
        SCOPED_TRACE(c.tile);
        // The previous pass stored "1042" here. Clearing it makes the later check prove that this
        // pass wrote the id.
        h.prefs().SetString(PrefKeys::TABLE_ID, "");
        h.open("RummyLobby");
        quickPlay(h).play(kindNamed(c.tile));
        ASSERT_EQ(client->count("joinRoomWithProperties"), 1);
        // Four values are the same for each tile; the variant, its type and the price differ.
        // Pool, for example, asks for Verient 3, VerientType 101 and Price 10. All of them are
        // strings, while the session keeps the variant as a number.
        const roomclient::RoomProperties expected = {{"GameType", "1"},
                                                     {"Verient", c.verient},
                                                     {"VerientType", c.verientType},
                                                     {"Table", "2"},
                                                     {"GameMode", "1"},
                                                     {"Price", c.price},
                                                     {"DOMAIN", h.engine().service<WebSettings>().ApiURL}};
        EXPECT_EQ(client->wanted, expected);
        EXPECT_EQ(session->Varient, std::stoi(c.verient));
        EXPECT_EQ(session->NumberofUser, 2);
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::GameMode), 1);
        EXPECT_EQ(h.engine().activeScreen(), "RummyLobby") << "not before the room is joined";
        // A second tap while searching asks nothing more.
        quickPlay(h).play(kindNamed(c.tile));
        EXPECT_EQ(client->count("joinRoomWithProperties"), 1);

        // A result of 0 means the join succeeded, and the room's id comes first in its data. The
        // id is stored and the game screen opened after this event, not when the tile is tapped.
        client->listener->onJoinRoomDone(roomclient::RoomEvent{0, {"1042", "rummy", "game", 2}});
        h.frame();
        EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "1042") << "where the resume and the link look";
        EXPECT_EQ(h.engine().activeScreen(), "GameScene");
        EXPECT_EQ(client->count("createRoom"), 0);
        // Without this the counts of 1 expected above would fail on the next pass.
        client->calls.clear();
    }
}

TEST_F(LobbyTest, APlayTileWithNoRoomToJoinCreatesOneAndJoinsIt) {
    h.open("RummyLobby");
    quickPlay(h).play(QuickPlay::kPool);
    // A copy taken now, so the room created later can be compared with the original search.
    const roomclient::RoomProperties wanted = client->wanted;
    // Result 2 for the property join means no room was found, which leads to creating one instead
    // of giving up.
    client->listener->onJoinRoomDone(roomclient::RoomEvent{2, {}});
    h.frame();
    EXPECT_EQ(h.text(kCanvas + "QuickPlayStatus"), "Creating new table.");
    EXPECT_EQ(client->count("createRoom"), 0) << "a moment later";
    // Creation waits for a short delay after the message. One frame was too early, and 1.1 on the
    // harness clock is enough.
    h.advance(1.1);
    ASSERT_EQ(client->count("createRoom rummy"), 1);
    EXPECT_EQ(client->created.owner, "game");
    EXPECT_EQ(client->created.maxUsers, 2);
    EXPECT_EQ(client->created.properties, wanted) << "the room it looked for";

    client->listener->onCreateRoomDone(roomclient::RoomEvent{0, {"2077", "rummy", "game", 2}});
    h.frame();
    // Creating a room does not seat the player. A separate join by id follows, and the lobby stays
    // active until that join succeeds.
    EXPECT_EQ(client->count("joinRoom 2077"), 1);
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
    client->listener->onJoinRoomDone(roomclient::RoomEvent{0, {"2077", "rummy", "game", 2}});
    h.frame();
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "2077");
    EXPECT_EQ(h.engine().activeScreen(), "GameScene");
}

TEST_F(LobbyTest, APlayTileThatCannotGetATableSaysSoAndStaysInTheLobby) {
    h.open("RummyLobby");
    quickPlay(h).play(QuickPlay::kPoints);
    // The first refusal leads to a new room. The second one, after creation, ends the attempt, so
    // the same result 2 has a different effect at each stage.
    client->listener->onJoinRoomDone(roomclient::RoomEvent{2, {}});
    h.advance(1.1);
    client->listener->onCreateRoomDone(roomclient::RoomEvent{0, {"2078", "rummy", "game", 2}});
    // Somebody else filled the new room first.
    client->listener->onJoinRoomDone(roomclient::RoomEvent{2, {"2078", "rummy", "game", 2}});
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
    // The id of the refused room 2078 must not be stored, or the lobby would offer to resume a
    // table the player never joined.
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
    EXPECT_EQ(h.text(kCanvas + "QuickPlayStatus"), "Sorry, This table is full. Please try again.");
    // A join reported later, for somebody else's request, does not move the lobby.
    client->listener->onJoinRoomDone(roomclient::RoomEvent{0, {"9", "rummy", "game", 2}});
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
    // And the tile works again.
    quickPlay(h).play(QuickPlay::kPoints);
    // The total includes the first search, so 2 means that the failed attempt no longer blocks a
    // new one.
    EXPECT_EQ(client->count("joinRoomWithProperties"), 2);
}

}  // namespace
