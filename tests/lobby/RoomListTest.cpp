#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "lobby/GameLobbyRow.h"
#include "lobby/LobbyRoomBrowser.h"
#include "lobby/RoomListLayout.h"
#include "lobby/RummyLobbyLayout.h"
#include "tests/lobby/RecordingRoomClient.h"
#include "tests/support/Harness.h"

using json = nlohmann::json;
using Pellora::LobbyRoomBrowser;

namespace {

const std::string kList = "RummyLobby/Canvas/RoomList/";
const std::string kBody = kList + "Body/";

roomclient::LiveRoomInfoEvent room(const std::string& id, int seats, roomclient::RoomProperties properties) {
    return {0, {id, "rummy", "game", seats}, std::move(properties), {}};
}

roomclient::RoomProperties cash(const std::string& verient, const std::string& type, const std::string& price,
                                const std::string& seated) {
    roomclient::RoomProperties p = {{"GameType", "1"}, {"Verient", verient}, {"VerientType", type}, {"Table", "2"},
                                    {"GameMode", "1"}, {"Price", price},     {"DOMAIN", "x"}};
    if (!seated.empty()) p["PLAYER"] = seated;
    return p;
}

roomclient::RoomProperties with(roomclient::RoomProperties p, const std::string& key, const std::string& value) {
    p[key] = value;
    return p;
}

roomclient::RoomProperties without(roomclient::RoomProperties p, const std::string& key) {
    p.erase(key);
    return p;
}

json offer(int id, int kind, int variant, const std::string& price, int seats, int waiting) {
    return {{"id", std::to_string(id)},
            {"game_type", "1"},
            {"game_veriant", std::to_string(kind)},
            {"veriant_type", std::to_string(variant)},
            {"price", price},
            {"max_player", std::to_string(seats)},
            {"number_of_player", std::to_string(waiting)}};
}

// The lobby with its room list, a room-server link whose client records, and a scripted set of live
// rooms that answers the list's live-room-info requests.
class RoomListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node& records = h.engine().createRoot("Records");
        session = &records.addChild("GameManager").addComponent<GameManager>();
        user = &records.addChild("UserController").addComponent<UserController>();
        auto owned = std::make_unique<RecordingRoomClient>();
        client = owned.get();
        RoomServerLinkLayout::build(records, std::move(owned));
        h.engine().dontDestroyOnLoad(records);
        user->ConnectionId = "42";
        h.registerScreen("RummyLobby", RummyLobbyLayout::build);
        h.registerScreen("GameScene", [](engine::Node&) {});
        h.open("RummyLobby");
        browser = h.node(kList).getComponent<LobbyRoomBrowser>();
    }

    void openList(const std::string& tile = "Points") {
        // The kind chooser's "All tables" link opens the list on the chosen kind.
        const int kind = tile == "Pool" ? Game::POOL : tile == "Deals" ? Game::DEAL : Game::POINT;
        RoomListLayout::show(h.node("RummyLobby/Canvas"), kind);
        ASSERT_TRUE(h.shown(kList));
    }

    // Answers the list's requests from `rooms` (an unknown id is answered "not found") until the walk
    // ends or the time runs out.
    // Answers the list's requests until the walk under way (or the next one) has ended.
    void serveWalk(double seconds = 30) {
        const int ended = browser->walksEnded();
        for (double t = 0; t < seconds && browser->walksEnded() == ended; t += Harness::kFrame) {
            answerPending();
            h.frame();
        }
        answerPending();
        h.frame();
    }
    void answerPending() {
        for (; served < client->calls.size(); ++served) {
            const std::string& call = client->calls[served];
            if (call == "getAllRooms") {
                std::vector<std::string> ids;
                for (const auto& [id, info] : rooms) ids.push_back(id);
                client->listener->onGetAllRoomsDone({0, order.empty() ? ids : order});
            } else if (call.rfind("getLiveRoomInfo ", 0) == 0) {
                const std::string id = call.substr(16);
                const auto it = rooms.find(id);
                client->listener->onGetLiveRoomInfoDone(
                    it != rooms.end() ? it->second : roomclient::LiveRoomInfoEvent{2, {id, "", "", 0}, {}, {}});
            }
        }
    }
    void answerOffers(const json& data, const std::string& status = "OK") {
        RecordingHttp::Call* call = h.http().lastWithTag("PRE_ROOMS");
        ASSERT_NE(call, nullptr);
        h.http().respond(*call, 200, json{{"status", status}, {"message", ""}, {"data", data}}.dump());
        h.frame();
    }

    // The tables listed now: "r<room id>" and "p<offer id>".
    std::vector<std::string> listed() {
        std::vector<std::string> keys;
        for (const auto* listing : browser->shownListings())
            keys.push_back(listing->preRoom ? "p" + std::to_string(listing->preRoomID) : "r" + listing->room);
        return keys;
    }
    void tapFilter(const std::string& group, const std::string& value) { h.tap(kBody + group + "/" + value); }
    std::string row(int index, const std::string& part) {
        return h.text(kBody + "Container/Row" + std::to_string(index) + "/" + part);
    }

    Harness h;
    GameManager* session = nullptr;
    UserController* user = nullptr;
    RecordingRoomClient* client = nullptr;
    LobbyRoomBrowser* browser = nullptr;
    std::map<std::string, roomclient::LiveRoomInfoEvent> rooms;
    std::vector<std::string> order;
    std::size_t served = 0;
};

// A lobby of tables of every kind, and of rooms the list must leave out.
class RoomListFilterTest : public RoomListTest {
protected:
    void SetUp() override {
        RoomListTest::SetUp();
        order = {"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009",
                 "2001", "2002", "2003", "2004", "2005", "2006", "2007", "2008", "2009"};
        rooms = {
            {"1001", room("1001", 2, cash("1", "0", "0.5", "1"))},
            {"1002", room("1002", 6, cash("1", "0", "100000", "3"))},
            {"1003", room("1003", 2, cash("3", "101", "25", "1"))},
            {"1004", room("1004", 6, cash("3", "201", "50", ""))},  // nobody seated: no PLAYER
            {"1005", room("1005", 2, cash("2", "3", "10", "2"))},   // full
            {"1006", room("1006", 2, cash("2", "2", "0.1", "1"))},
            {"1007", room("1007", 2, with(cash("1", "0", "1", "1"), "LOCK", "1"))},
            {"1008", room("1008", 2, with(cash("1", "0", "1", "1"), "PRE_ROOM_INDEX", "4"))},
            {"1009", room("1009", 1, with(cash("1", "0", "1", "0"), "GameType", "3"))},
            // Malformed: never a broken row.
            {"2001", room("2001", 2, cash("1", "0", "abc", "1"))},
            {"2002", room("2002", 2, cash("1", "0", "0", "1"))},
            {"2003", room("2003", 2, cash("1", "0", "nan", "1"))},
            {"2004", room("2004", 2, cash("1", "0", "-5", "1"))},
            {"2005", room("2005", 2, cash("x", "0", "1", "1"))},
            {"2006", room("2006", 2, without(cash("1", "0", "1", "1"), "Verient"))},
            {"2007", room("2007", 2, cash("1", "0", "1", "9"))},
            {"2008", room("2008", 2, cash("7", "0", "1", "1"))},
            {"2009", room("2009", 2, cash("1", "0", "inf", "1"))},
        };
        openList();
        tapFilter("Kinds", "4");
        serveWalk();
        answerOffers(json::array({offer(1, 1, 0, "1", 2, 1), offer(2, 3, 101, "25", 6, 0),
                                  offer(3, 1, 0, "1e400", 2, 0), offer(4, 1, 0, "1", 7, 0)}));
    }
};

TEST_F(RoomListFilterTest, AllKindsListsEveryCashTableEmptyAndFullIncludedAndNothingMalformed) {
    EXPECT_EQ(listed(), (std::vector<std::string>{"r1001", "r1002", "r1003", "r1004", "r1005", "r1006", "p1", "p2"}));
    EXPECT_FALSE(h.shown(kBody + "noTableFound"));
    // The first rows on screen, in the rupee format: never an exponent.
    EXPECT_EQ(row(0, "gameName"), "POINT ");
    EXPECT_EQ(row(0, "enterFee"), "\u20b90.50");
    EXPECT_EQ(row(0, "players"), "1/2");
    EXPECT_EQ(row(1, "enterFee"), "\u20b91,00,000");
    EXPECT_EQ(row(1, "players"), "3/6");
    EXPECT_EQ(row(2, "gameName"), "POOL 101 ");
    EXPECT_EQ(row(3, "players"), "0/6") << "a room without PLAYER has nobody seated";
    EXPECT_EQ(row(4, "gameName"), "DEAL BEST OF 3 ");
    EXPECT_EQ(row(5, "enterFee"), "\u20b90.10");
    EXPECT_EQ(h.text(kBody + "RowCount"), "1\u20136 of 8 tables");
    // Each malformed room and offer is logged, with why.
    for (const char* what : {"(room 2001)", "(room 2002)", "(room 2003)", "(room 2004)", "(room 2005)", "(room 2006)",
                             "(room 2007)", "(room 2008)", "(room 2009)", "1e400", "\"7\""}) {
        bool logged = false;
        for (const std::string& line : h.log().lines)
            logged = logged || (line.rfind("Ex ", 0) == 0 && line.find(what) != std::string::npos);
        EXPECT_TRUE(logged) << what;
    }
    // Walked again, the same faults are not logged again.
    const std::size_t lines = h.log().lines.size();
    h.advance(3.1);
    serveWalk();
    int again = 0;
    for (std::size_t i = lines; i < h.log().lines.size(); ++i)
        if (h.log().lines[i].rfind("Ex ", 0) == 0) ++again;
    EXPECT_EQ(again, 0);

    h.tap(kBody + "DownBtn");
    EXPECT_EQ(browser->firstShownRow(), 2);
    EXPECT_FALSE(h.shown(kBody + "Container/Row5")) << "not yet written: hidden, not showing another table";
    h.advance(0.1);  // a few rows a frame
    EXPECT_EQ(row(4, "gameName"), "POINT ");
    EXPECT_EQ(row(5, "gameName"), "POOL 101 ");
    EXPECT_EQ(row(5, "players"), "0/6");
}

TEST_F(RoomListFilterTest, EachFilterNarrowsTheListAndAKindResetsTheOthers) {
    struct Step {
        std::string group;
        std::string value;
        std::vector<std::string> listed;
        std::string heading;
    };
    for (const Step& step : std::vector<Step>{
             {"Kinds", "1", {"r1001", "r1002", "p1"}, "Entry Fee (Rs/Pt)"},
             {"playerPanel", "6", {"r1002"}, "Entry Fee (Rs/Pt)"},
             {"playerPanel", "6", {"r1001", "r1002", "p1"}, "Entry Fee (Rs/Pt)"},  // tapped again: any seats
             {"playerPanel", "6", {"r1002"}, "Entry Fee (Rs/Pt)"},
             {"Kinds", "3", {"r1003", "p2"}, "Entry Fee (Rs.)"},  // the seat filter is reset
             {"poolPanel", "101", {"r1003", "p2"}, "Entry Fee (Rs.)"},
             {"poolPanel", "201", {"p2"}, "Entry Fee (Rs.)"},  // the empty 201 room is not offered
             {"playerPanel", "2", {}, "Entry Fee (Rs.)"},
             {"Kinds", "2", {"r1006"}, "Entry Fee (Rs.)"},  // the full best-of-3 is not offered
             {"dealPanel", "3", {}, "Entry Fee (Rs.)"},
             {"dealPanel", "2", {"r1006"}, "Entry Fee (Rs.)"},
         }) {
        SCOPED_TRACE(step.group + " " + step.value);
        tapFilter(step.group, step.value);
        EXPECT_EQ(listed(), step.listed);
        EXPECT_EQ(h.text(kBody + "priceTitle"), step.heading);
        EXPECT_EQ(h.shown(kBody + "noTableFound"), step.listed.empty());
    }
    EXPECT_EQ(browser->gameType, 2);
    EXPECT_EQ(browser->gameTypeVarient, 2);
    EXPECT_EQ(browser->players, 0);
    EXPECT_FALSE(h.shown(kBody + "playerPanel"));
    EXPECT_TRUE(h.shown(kBody + "dealPanel"));
    EXPECT_FALSE(h.shown(kBody + "poolPanel"));
    EXPECT_EQ(h.sprite(kBody + "dealPanel/2"), "ui/button");
    EXPECT_EQ(h.node(kBody + "dealPanel/2").image()->tint, browser->playerOn.tint);
    EXPECT_EQ(h.node(kBody + "dealPanel/3").image()->tint, browser->playerOff.tint);
    EXPECT_EQ(h.node(kBody + "Kinds/2").image()->tint, browser->gameOn.tint);
    EXPECT_EQ(h.node(kBody + "Kinds/1").image()->tint, browser->gameOff.tint);

    tapFilter("Kinds", "4");
    EXPECT_FALSE(h.shown(kBody + "playerPanel"));
    EXPECT_FALSE(h.shown(kBody + "dealPanel"));
    EXPECT_EQ(listed().size(), 8u);
}

TEST_F(RoomListFilterTest, TheNextWalkAndOfferAnswerDropWhatIsGoneAndAFailedOneChangesNothing) {
    rooms.erase("1002");
    order.erase(order.begin() + 1);
    rooms["1001"] = room("1001", 2, cash("1", "0", "0.5", "2"));
    rooms["1003"] = room("1003", 2, with(cash("3", "101", "25", "1"), "LOCK", "1"));
    h.advance(3.1);  // the list refreshes every 3 s
    serveWalk();
    EXPECT_EQ(listed(), (std::vector<std::string>{"r1001", "r1004", "r1005", "r1006", "p1", "p2"}));
    EXPECT_EQ(row(0, "players"), "2/2") << "updated in place";

    h.http().fail(*h.http().lastWithTag("PRE_ROOMS"), "timed out");
    h.frame();
    EXPECT_EQ(listed().size(), 6u);
    h.advance(3.1);
    serveWalk();
    answerOffers(json::array({offer(2, 3, 101, "25", 6, 1)}));
    EXPECT_EQ(listed(), (std::vector<std::string>{"r1001", "r1004", "r1005", "r1006", "p2"}));
    h.advance(3.1);
    serveWalk();
    answerOffers(json::array(), "FAIL");
    EXPECT_EQ(listed(), (std::vector<std::string>{"r1001", "r1004", "r1005", "r1006"}));

    // A refused all-rooms answer leaves the list as it was.
    for (int frame = 0; frame < 600 && !(served < client->calls.size() && client->calls.back() == "getAllRooms");
         ++frame) {
        answerPending();
        h.frame();
    }
    ASSERT_EQ(client->calls.back(), "getAllRooms");
    served = client->calls.size();
    client->listener->onGetAllRoomsDone({6, {}});
    h.frame();
    EXPECT_EQ(listed().size(), 4u);
    EXPECT_FALSE(browser->walking());
}

// ---- the tap ------------------------------------------------------------------------------------

TEST_F(RoomListFilterTest, ATapStoresTheTableOnlyWhenTheTableScreenOpens) {
    struct Case {
        std::string name;
        std::string kind;  // the kind button, so the row comes first
        float coin;
        bool opens;
    };
    for (const Case& c : std::vector<Case>{
             {"Points at 0.5 with 42.99: under 86 stakes", "1", 42.99f, false},
             {"Points at 0.5 with 43: 86 stakes", "1", 43.0f, true},
             {"Pool room at 25 with 24", "3", 24.0f, false},
             {"Pool room at 25 with 25", "3", 25.0f, true},
         }) {
        SCOPED_TRACE(c.name);
        h.open("RummyLobby");
        browser = h.node(kList).getComponent<LobbyRoomBrowser>();
        client->calls.clear();
        served = 0;
        openList();
        tapFilter("Kinds", c.kind);
        serveWalk();
        answerOffers(json::array({offer(1, 1, 0, "1", 2, 1), offer(2, 3, 101, "25", 6, 0)}));
        user->Coin = c.coin;
        session->Price = 0;
        const std::size_t sent = client->calls.size();

        h.tap(kBody + "Container/Row0");
        h.frame();

        EXPECT_EQ(h.engine().activeScreen(), c.opens ? "GameScene" : "RummyLobby");
        EXPECT_EQ(client->calls.size(), sent) << "the table screen does the joining";
        if (!c.opens) {
            // The lobby's low-balance panel answers, over the list; the list's own pop-up stays hidden.
            EXPECT_TRUE(h.shown("RummyLobby/Canvas/LowBalancePanel"));
            EXPECT_FALSE(h.shown(kList + "InsufficientPopUp"));
            EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 0);
            EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
            EXPECT_EQ(session->Table, TableType::None);
            EXPECT_EQ(session->Price, 0);
            h.node("RummyLobby/Canvas/LowBalancePanel").setActive(false);
            continue;
        }
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 1);
        EXPECT_EQ(session->Table, TableType::LobbyTable);
        EXPECT_FALSE(session->isPreRoom);
        EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), c.kind == "1" ? "1001" : "1003");
        EXPECT_FLOAT_EQ(session->Price, c.kind == "1" ? 0.5f : 25.0f);
        EXPECT_EQ(session->Varient, std::stoi(c.kind));
        EXPECT_EQ(session->NumberofUser, 2);
        h.prefs().SetString(PrefKeys::TABLE_ID, "");
    }
}

TEST_F(RoomListFilterTest, AnOfferRowStoresTheOfferAndAFullTableDoesNothing) {
    tapFilter("Kinds", "3");
    ASSERT_EQ(listed(), (std::vector<std::string>{"r1003", "p2"}));
    user->Coin = 100;
    h.tap(kBody + "Container/Row1");
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "GameScene");
    EXPECT_TRUE(session->isPreRoom);
    EXPECT_EQ(session->preRoomID, 2);
    EXPECT_EQ(session->GameType, 1);
    EXPECT_EQ(session->Varient, 3);
    EXPECT_EQ(session->VarientType, 101);
    EXPECT_EQ(session->NumberofUser, 6);
    EXPECT_FLOAT_EQ(session->Price, 25);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::GameMode), 1);
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");

    h.open("RummyLobby");
    browser = h.node(kList).getComponent<LobbyRoomBrowser>();
    client->calls.clear();
    served = 0;
    openList();
    tapFilter("Kinds", "4");
    serveWalk();
    ASSERT_EQ(listed()[4], "r1005");
    h.tap(kBody + "Container/Row4");  // the full best of 3
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
    EXPECT_FALSE(h.shown(kList + "InsufficientPopUp"));
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 0);
}

// ---- many tables --------------------------------------------------------------------------------

TEST_F(RoomListTest, AWalkOverManyRoomsIsPacedUnderTheServersAllowanceAndOnlyTheRowsOnScreenHaveNodes) {
    for (int i = 0; i < 300; ++i) {
        const std::string id = std::to_string(3000000 + i);
        order.push_back(id);
        rooms[id] = room(id, i % 2 ? 6 : 2, cash("1", "0", i % 3 ? "0.25" : "5", "1"));
    }
    openList();
    tapFilter("Kinds", "4");
    // One second of frames: the requests stay within the walk's share of the allowance.
    for (int frame = 0; frame < 60; ++frame) {
        answerPending();
        h.frame();
    }
    const int asked = client->count("getLiveRoomInfo");
    EXPECT_GE(asked, 12);
    EXPECT_LE(asked, 12 + 6 + 1);
    EXPECT_TRUE(browser->walking());

    // The server refusing over its allowance: those rooms are asked again later.
    rooms["3000050"].result = 6;
    serveWalk(60);
    serveWalk(60);
    EXPECT_EQ(listed().size(), 299u);
    rooms["3000050"].result = 0;
    h.advance(3.1);
    serveWalk(60);
    EXPECT_EQ(listed().size(), 300u);
    EXPECT_EQ(h.node(kBody + "Container").childCount(), 6u);

    // A lost connection: the walk gives up and the next one starts over.
    const int walks = client->count("getAllRooms");
    const int ended = browser->walksEnded();
    h.advance(11);
    EXPECT_EQ(browser->walksEnded(), ended + 1);
    EXPECT_EQ(client->count("getAllRooms"), walks + 1);
}

TEST_F(RoomListTest, NoRoomsAndNoOffersSayNoTablesAndALaterRowHidesIt) {
    openList();
    EXPECT_FALSE(h.shown(kBody + "noTableFound"));
    serveWalk();
    EXPECT_TRUE(h.shown(kBody + "noTableFound"));
    answerOffers(json::array({offer(5, 1, 0, "2", 2, 1)}));
    EXPECT_FALSE(h.shown(kBody + "noTableFound"));
    EXPECT_EQ(row(0, "gameName"), "POINT ");
    EXPECT_EQ(row(0, "enterFee"), "\u20b92");
    EXPECT_EQ(row(0, "players"), "1/2");
    h.tap(kBody + "BackBtn");
    EXPECT_FALSE(h.shown(kList));
}

}  // namespace
