/*
 * Walks the rummy lobby by tapping nodes by path, from the mode chooser through the kind panels to
 * the table screen, and compares the session, the stored prefs and the visible panels after each
 * step. The session, user and room link live outside the screen, so a loop that reopens the lobby
 * gets fresh panels while the session keeps what the former case chose. Stakes come from the usual
 * lists unless a test answers the recorded PRE_ROOMS request. Price cells choose their first stake
 * only after a short delay, so the clock must be advanced before a price is read. The last two
 * tests need no lobby.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "lobby/GameInfoPopup.h"
#include "lobby/KindPanel.h"
#include "lobby/RoundCellScript.h"
#include "lobby/RummyLobbyLayout.h"
#include "lobby/StakeOffers.h"
#include "lobby/StakeText.h"
#include "tests/lobby/LobbyRecords.h"
#include "tests/lobby/RecordingRoomClient.h"
#include "tests/support/Harness.h"

namespace {

const std::string kCanvas = "RummyLobby/Canvas/";
// The mode chooser, the private panel, the kind chooser and the kind panels are siblings under
// this node. The trailing slash lets a panel name be appended directly.
const std::string kHome = kCanvas + "LobbyPop/rummyTypePanel/";

// The lobby with the run's records, a player with a balance and a room link whose client only records.
class GameChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        const LobbyRecords records = LobbyRecords::build(h);
        session = records.session;
        user = records.user;
        client = records.client;
        user->ConnectionId = "42";
        // Covers every stake of the usual lists: Points asks at most 86 x 5 = 430 and the dearest
        // Pool entry is 1500. The low balance panel therefore needs a test that lowers this value
        // or calls for the panel itself.
        user->Coin = 100000;
        h.registerScreen("RummyLobby", RummyLobbyLayout::build);
        // An empty screen is enough here: the tests only ask whether it became the active one, and
        // no table code runs.
        h.registerScreen("GameScene", [](engine::Node&) {});
        h.open("RummyLobby");
    }

    // Mode, then kind: the player's taps from the lobby's home to a kind panel.
    void choose(const std::string& mode, const std::string& kind) {
        // The lobby must be standing on its mode chooser, because the taps follow the order in
        // which the panels open.
        h.tap(kHome + "GameType/" + mode + "/PlayBtn");
        // Private has one step more than the other modes, the choice between Create and Join. This
        // helper takes Create; Join leads to no kind panel.
        if (mode == "Private") h.tap(kHome + "PrivatePanel/Create/PlayBtn");
        h.tap(kHome + "RummyType/" + kind + "/PlayBtn");
        // The price cells choose their first a moment after they are made.
        h.advance(0.2);
    }

    // Reads the labels in child order and skips inactive children and those without a "value"
    // node, so comparing the result checks the order and number of cells as well as their wording.
    // The Points bar names its labels Text_0 to Text_6 instead and is read by path.
    std::vector<std::string> texts(const std::string& parent) const {
        std::vector<std::string> out;
        for (const auto& child : h.node(parent).children())
            if (child->activeSelf() && child->find("value")) out.push_back(child->find("value")->text()->text);
        return out;
    }

    Harness h;
    // These three are borrowed from the record nodes inside h. They stay valid across screen
    // changes and must not be deleted here.
    GameManager* session = nullptr;
    UserController* user = nullptr;
    RecordingRoomClient* client = nullptr;
};

TEST_F(GameChainTest, TheModeChooserWritesTheModeAndOpensItsNextPanel) {
    struct Case {
        std::string tile;
        // Cash and practice both store mode 1, so only the game type, 1 against 3, tells them
        // apart. Private differs in both, with 2 and 4.
        int gameMode;
        int gameType;
        std::string next;
        std::string title;
    };
    for (const Case& c :
         {Case{"CashGame", 1, 1, "RummyType", "Cash Games"}, Case{"Practice", 1, 3, "RummyType", "Practice"},
          Case{"Private", 2, 4, "PrivatePanel", "Private Table"}}) {
        SCOPED_TRACE(c.tile);
        // The tap at the end of the former case hid the chooser, so each case needs the lobby
        // opened again.
        h.open("RummyLobby");
        ASSERT_TRUE(h.shown(kHome + "GameType"));
        EXPECT_FALSE(h.shown(kHome + "RummyType"));
        h.tap(kHome + "GameType/" + c.tile + "/PlayBtn");
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::GameMode), c.gameMode);
        EXPECT_EQ(session->GameType, c.gameType);
        EXPECT_FALSE(h.shown(kHome + "GameType"));
        EXPECT_TRUE(h.shown(kHome + c.next));
        EXPECT_EQ(h.text(kHome + c.next + "/Title"), c.title);
    }
    // Choosing a mode swaps panels inside the lobby and must not load another screen.
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
}

TEST_F(GameChainTest, CashGamesStartTheRoomListOnAllKindsAndTournamentsAreOnlyALabel) {
    // Starts from a value other than 4, so that the check below can pass only if the tap wrote it.
    session->Varient = 1;
    h.tap(kHome + "GameType/CashGame/PlayBtn");
    EXPECT_EQ(session->Varient, 4);

    h.open("RummyLobby");
    session->GameType = 1;
    h.tap(kHome + "GameType/Tournament/PlayBtn");
    // Comparing the whole list also proves that the tap raised exactly one toast.
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Comming Soon!"});
    // Still the value from the cash tap above: the tournament tile must change neither the mode
    // nor the type, and the chooser stays open.
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::GameMode), 1);
    EXPECT_EQ(session->GameType, 1);
    EXPECT_TRUE(h.shown(kHome + "GameType"));
}

TEST_F(GameChainTest, APrivateTableIsTitledPrivateWhateverTheGameType) {
    h.tap(kHome + "GameType/Private/PlayBtn");
    // Overwrites the 4 that the Private tile wrote. With type 1 a title taken from the game type
    // would read "Cash Games", so the title below has to come from something else.
    session->GameType = 1;
    h.tap(kHome + "PrivatePanel/Create/PlayBtn");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::TableMode), 1);
    // Create already sets the variant to 1, before a kind is tapped.
    EXPECT_EQ(session->Varient, 1);
    EXPECT_EQ(h.text(kHome + "RummyType/Title"), "Private");
    h.tap(kHome + "RummyType/Pool/PlayBtn");
    EXPECT_EQ(h.text(kHome + "PoolRummy/PlayNow"), "Create table") << "the play button creates the table";
}

TEST_F(GameChainTest, ThePointsPanelOffersSevenStakesAndTwoOrSixSeats) {
    choose("CashGame", "Points");
    ASSERT_TRUE(h.shown(kHome + "PointRummy"));
    const std::string bar = kHome + "PointRummy/Pricebar/";
    const std::vector<std::string> stakes = {"0.1", "0.25", "0.5", "1", "2", "3", "5"};
    // The cell names count from one and the label names from zero: i = 3 reads pos_4/Text_3, which
    // shows "1".
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(h.text(bar + "pos_" + std::to_string(i + 1) + "/Text_" + std::to_string(i)), stakes[i]);
    EXPECT_EQ(session->Varient, 1);
    EXPECT_EQ(session->VarientType, 0);
    // Nothing on the panel has been tapped yet. Two seats and the 0.1 stake are what it chooses by
    // itself, and they must reach the session as well as the labels.
    EXPECT_EQ(session->NumberofUser, 2);
    EXPECT_FLOAT_EQ(session->Price, 0.1f);
    EXPECT_EQ(h.text(kHome + "PointRummy/Stake/Value"), "0.1");
    EXPECT_EQ(h.sprite(kHome + "PointRummy/Stake/rupeeSymbol"), KindPanel::RupeeImage);
    EXPECT_EQ(h.text(kHome + "PointRummy/gameType"), "Cash Games");
    EXPECT_EQ(h.text(kHome + "PointRummy/rummyType"), "Point Rummy");

    h.tap(bar + "pos_4");
    EXPECT_FLOAT_EQ(session->Price, 1);
    EXPECT_EQ(h.text(kHome + "PointRummy/Stake/Value"), "1");
    // The roller takes time to slide, while the price changes at once. The positions are compared
    // exactly, so the clock has to run until the roller has landed.
    h.advance(1.1);
    EXPECT_EQ(h.node(bar + "roller").worldPosition().x, h.node(bar + "pos_4").worldPosition().x) << "slid over";

    // Each choice is a pair of nodes: tapping off6 shows on6 and hides on2, so only one seat count
    // looks chosen.
    h.tap(kHome + "PointRummy/Options/off6");
    EXPECT_EQ(session->NumberofUser, 6);
    EXPECT_TRUE(h.shown(kHome + "PointRummy/Options/on6"));
    EXPECT_FALSE(h.shown(kHome + "PointRummy/Options/on2"));
    h.tap(kHome + "PointRummy/Options/off2");
    EXPECT_EQ(session->NumberofUser, 2);
}

TEST_F(GameChainTest, PlusOnTheLastStakeAndMinusOnTheFirstKeepTheChoice) {
    struct Case {
        std::string kind;
        std::string panel;
        float first;
        float last;
        int steps;
    };
    for (const Case& c : {Case{"Points", "PointRummy", 0.1f, 5, 7}, Case{"Pool", "PoolRummy", 25, 1500, 7},
                          Case{"Deals", "DealRummy", 5, 500, 7}}) {
        SCOPED_TRACE(c.kind);
        h.open("RummyLobby");
        choose("CashGame", c.kind);
        const std::string bar = kHome + c.panel + "/Pricebar/";
        // The bar stands on its first stake after opening, so this Minus has nowhere to go and
        // must not wrap round to the last one.
        h.tap(bar + "Minus");
        EXPECT_FLOAT_EQ(session->Price, c.first);
        // Seven stakes need six steps from first to last. The nine taps made here leave three that
        // must change nothing.
        for (int i = 0; i < c.steps + 2; ++i) h.tap(bar + "Plus");
        EXPECT_FLOAT_EQ(session->Price, c.last);
        // One Minus has to leave the last stake at once. If the surplus Plus taps had been
        // counted, the position would still be past the end and the price would not drop.
        h.tap(bar + "Minus");
        EXPECT_LT(session->Price, c.last);
    }
}

TEST_F(GameChainTest, ThePoolPanelSwitchesBetween101And201WithTheirCells) {
    choose("CashGame", "Pool");
    const std::string panel = kHome + "PoolRummy/";
    EXPECT_EQ(session->Varient, 3);
    // For Pool the variant type holds the target score, 101 or 201. For Points it is 0 and for
    // Deals it is the number of deals.
    EXPECT_EQ(session->VarientType, 101);
    EXPECT_EQ(session->NumberofUser, 2);
    EXPECT_FLOAT_EQ(session->Price, 25);
    EXPECT_EQ(texts(panel + "Pricebar/container"),
              (std::vector<std::string>{"25", "50", "100", "250", "500", "1000", "1500"}));
    EXPECT_EQ(h.text(panel + "rummyType"), "Pool Rummy");

    // Cells count from zero here, so Cell_2 is the third stake, 100.
    h.tap(panel + "Pricebar/container/Cell_2");
    EXPECT_FLOAT_EQ(session->Price, 100);
    EXPECT_EQ(h.text(panel + "Stake/Value"), "100");

    h.tap(panel + "Options/off201");
    EXPECT_EQ(session->VarientType, 201);
    EXPECT_TRUE(h.shown(panel + "Options/on201"));
    EXPECT_FALSE(h.shown(panel + "Options/on101"));
    // Switching the target builds new cells, and they choose their first stake only after the
    // delay. The price should then fall from the 100 chosen above to 25.
    h.advance(0.2);
    EXPECT_FLOAT_EQ(session->Price, 25) << "a new list starts on its first stake";
    // Cells left over from the 101 list would raise this count above seven.
    EXPECT_EQ(h.node(panel + "Pricebar/container").childCount(), 7u) << "the old cells are gone";

    // Seats and target are separate choices in Pool, so going to six seats must leave 201 in
    // place.
    h.tap(panel + "Options/off6");
    EXPECT_EQ(session->NumberofUser, 6);
    EXPECT_EQ(session->VarientType, 201);
}

TEST_F(GameChainTest, TheDealsPanelSetsTheSeatsOfEachNumberOfDeals) {
    struct Case {
        std::string button;
        int deals;
        // Deals has no seat choice of its own in these cases: six deals mean six seats, two or
        // three deals mean two.
        int seats;
        std::vector<std::string> cells;
    };
    choose("CashGame", "Deals");
    const std::string panel = kHome + "DealRummy/";
    EXPECT_EQ(session->Varient, 2);
    // The panel opens on two deals, so that case comes last, where tapping offdeal2 is a real
    // change from six deals and six seats back to two and two.
    for (const Case& c : {Case{"offdeal3", 3, 2, {"10", "25", "50", "100", "250", "500"}},
                          Case{"offdeal6", 6, 6, {"10", "25", "50", "100", "250", "500", "1000"}},
                          Case{"offdeal2", 2, 2, {"5", "10", "25", "50", "100", "250", "500"}}}) {
        SCOPED_TRACE(c.button);
        h.tap(panel + "Options/" + c.button);
        h.advance(0.2);
        EXPECT_EQ(session->VarientType, c.deals);
        EXPECT_EQ(session->NumberofUser, c.seats);
        EXPECT_EQ(texts(panel + "Pricebar/container"), c.cells);
        // The stake must restart with each list: 10 for three deals, 10 for six and 5 for two.
        EXPECT_FLOAT_EQ(session->Price, std::stof(c.cells[0]));
        EXPECT_EQ(h.shown(panel + "Options/deal6"), c.seats == 6);
        EXPECT_EQ(h.shown(panel + "Options/deal2"), c.seats == 2);
    }
}

TEST_F(GameChainTest, PracticeFixesTheStakeInChipsOnEveryKindPanel) {
    struct Case {
        std::string kind;
        std::string panel;
        std::string otherChoice;
        std::string shown;
        float chips;
    };
    for (const Case& c : {Case{"Points", "PointRummy", "off6", "1", 1}, Case{"Pool", "PoolRummy", "off201", "500", 500},
                          Case{"Deals", "DealRummy", "offdeal6", "500", 500}}) {
        SCOPED_TRACE(c.kind);
        // A cash stake chosen first does not follow the player into practice.
        h.open("RummyLobby");
        choose("CashGame", c.kind);
        // Moves the cash stake off the first cell, to 0.25, 50 or 10 depending on the kind, so
        // that a stake carried over into practice would show.
        h.tap(kHome + c.panel + "/Pricebar/Plus");
        // The first press leaves the kind panel for the kind chooser, the second returns to the
        // mode chooser, where choose() has to start.
        h.pressBack();
        h.pressBack();
        h.frame();
        ASSERT_TRUE(h.shown(kHome + "GameType"));
        choose("Practice", c.kind);

        EXPECT_EQ(session->GameType, 3);
        EXPECT_FALSE(h.shown(kHome + c.panel + "/Pricebar"));
        EXPECT_EQ(h.text(kHome + c.panel + "/Stake/Value"), c.shown);
        EXPECT_EQ(h.sprite(kHome + c.panel + "/Stake/rupeeSymbol"), KindPanel::CoinImage);
        EXPECT_EQ(h.text(kHome + c.panel + "/gameType"), "Practice");
        EXPECT_FLOAT_EQ(session->Price, c.chips);
        // In a cash game this tap can bring a new list and select its first stake. The delay is
        // waited out before the check, so a late selection cannot slip past it.
        h.tap(kHome + c.panel + "/Options/" + c.otherChoice);
        h.advance(0.2);
        EXPECT_FLOAT_EQ(session->Price, c.chips) << "switching the variant keeps the practice stake";
        EXPECT_NE(h.node(kHome + c.panel + "/Options").position.y, 110.0f) << "moved up into the bar's room";
    }
}

TEST_F(GameChainTest, PlayNowChecksTheBalanceAndSendsNothingWhenShort) {
    struct Case {
        std::string mode;
        std::string kind;
        std::string panel;
        // Three taps take Points from 0.1 through 0.25 and 0.5 to 1, which asks 86 x 1: 85 is
        // short and 86 is just enough. Without a tap it asks 86 x 0.1 = 8.6, so 8.59 is short. One
        // tap takes Deals from 5 to 10, so 9.5 is short, and a private table is charged like a
        // cash one.
        int plusTaps;
        float balance;
        bool plays;
    };
    // Points asks 86 points' worth; Pool and Deals the entry; practice is free.
    for (const Case& c :
         {Case{"CashGame", "Points", "PointRummy", 3, 85, false}, Case{"CashGame", "Points", "PointRummy", 3, 86, true},
          Case{"CashGame", "Points", "PointRummy", 0, 8.6f, true},
          Case{"CashGame", "Points", "PointRummy", 0, 8.59f, false},
          Case{"CashGame", "Pool", "PoolRummy", 0, 24.99f, false}, Case{"CashGame", "Pool", "PoolRummy", 0, 25, true},
          Case{"Private", "Deals", "DealRummy", 1, 9.5f, false}, Case{"Practice", "Deals", "DealRummy", 0, 0, true}}) {
        SCOPED_TRACE(c.kind + " at " + std::to_string(c.balance));
        h.open("RummyLobby");
        // Set after the lobby has opened, so a balance remembered from the opening would give the
        // wrong answer.
        user->Coin = c.balance;
        choose(c.mode, c.kind);
        for (int i = 0; i < c.plusTaps; ++i) h.tap(kHome + c.panel + "/Pricebar/Plus");
        // Drops whatever was recorded before, so that only calls caused by PlayNow are counted.
        client->calls.clear();
        h.tap(kHome + c.panel + "/PlayNow");
        EXPECT_TRUE(client->calls.empty()) << "the lobby asks the room server for nothing itself";
        if (c.plays) {
            EXPECT_EQ(h.engine().activeScreen(), "GameScene");
            EXPECT_EQ(session->Table, TableType::None);
            // The lobby is no longer the active screen, so the panel checks below apply only to a
            // refused start.
            continue;
        }
        EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
        ASSERT_TRUE(h.shown(kCanvas + "LowBalancePanel"));
        h.tap(kCanvas + "LowBalancePanel/Box/OkBtn");
        EXPECT_FALSE(h.shown(kCanvas + "LowBalancePanel"));
        EXPECT_TRUE(h.shown(kHome + c.panel)) << "the choice stays on screen";
    }
}

TEST_F(GameChainTest, EveryKindOfTableEndsAtTheTableScreenWithTheChoiceStored) {
    struct Case {
        std::string mode;
        std::string kind;
        std::string panel;
        int gameType;
        int gameMode;
        // The kinds are stored as 1 for Points, 2 for Deals and 3 for Pool, which is not the order
        // of their tiles in the table below. The variant type next to it is the default each panel
        // opens with.
        int varient;
        int varientType;
    };
    for (const Case& c :
         {Case{"CashGame", "Points", "PointRummy", 1, 1, 1, 0}, Case{"CashGame", "Pool", "PoolRummy", 1, 1, 3, 101},
          Case{"CashGame", "Deals", "DealRummy", 1, 1, 2, 2}, Case{"Practice", "Points", "PointRummy", 3, 1, 1, 0},
          Case{"Practice", "Pool", "PoolRummy", 3, 1, 3, 101}, Case{"Practice", "Deals", "DealRummy", 3, 1, 2, 2},
          Case{"Private", "Points", "PointRummy", 4, 2, 1, 0}, Case{"Private", "Pool", "PoolRummy", 4, 2, 3, 101},
          Case{"Private", "Deals", "DealRummy", 4, 2, 2, 2}}) {
        SCOPED_TRACE(c.mode + " " + c.kind);
        h.open("RummyLobby");
        // A row tapped earlier in the visit left the returning flags set.
        h.prefs().SetInt(PrefKeys::ACTIVE_TABLE, 1);
        // PlayNow clears both flags, so they have to be set again for every case or the later
        // checks would prove nothing.
        session->isPreRoom = true;
        choose(c.mode, c.kind);
        h.tap(kHome + c.panel + "/PlayNow");
        ASSERT_EQ(h.engine().activeScreen(), "GameScene");
        EXPECT_EQ(session->GameType, c.gameType);
        EXPECT_EQ(session->Varient, c.varient);
        EXPECT_EQ(session->VarientType, c.varientType);
        EXPECT_EQ(session->NumberofUser, 2);
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::GameMode), c.gameMode);
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::ACTIVE_TABLE), 0) << "a new search";
        EXPECT_FALSE(session->isPreRoom);
        // TableMode separates creating a private table, 1, from joining one, 2. The cash and
        // practice cases leave it unchecked, as an earlier value may remain.
        if (c.mode == "Private") {
            EXPECT_EQ(h.prefs().GetInt(PrefKeys::TableMode), 1);
        }
    }

    h.open("RummyLobby");
    h.tap(kHome + "GameType/Private/PlayBtn");
    // Joining goes straight to the table screen, with no kind or stake to choose first.
    h.tap(kHome + "PrivatePanel/Join/PlayBtn");
    EXPECT_EQ(h.engine().activeScreen(), "GameScene");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::GameMode), 2);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::TableMode), 2);
}

TEST_F(GameChainTest, BackStepsThroughTheChainThenAsksToQuit) {
    choose("CashGame", "Pool");
    h.pressBack();
    EXPECT_FALSE(h.shown(kHome + "PoolRummy"));
    EXPECT_TRUE(h.shown(kHome + "RummyType"));
    EXPECT_FALSE(h.shown(kCanvas + "QuitPop")) << "one step per press";
    h.pressBack();
    EXPECT_TRUE(h.shown(kHome + "GameType"));
    EXPECT_FALSE(h.shown(kHome + "RummyType"));
    // The private panel sits directly after the mode chooser, so its own arrow must return there
    // and not to the kind chooser.
    h.tap(kHome + "GameType/Private/PlayBtn");
    h.tap(kHome + "PrivatePanel/BackBtn");
    EXPECT_TRUE(h.shown(kHome + "GameType"));
    EXPECT_FALSE(h.shown(kHome + "PrivatePanel"));
    // On the mode chooser there is no panel left to step back from, so the press opens the quit
    // question instead.
    h.pressBack();
    EXPECT_TRUE(h.shown(kCanvas + "QuitPop"));
    h.tap(kCanvas + "QuitPop/Box/YesBtn");
    // The harness platform counts the request and the process goes on, which lets the test open
    // the lobby again below.
    EXPECT_EQ(h.platform().quits, 1);

    // The kind panel's own back arrow leads to the kind chooser.
    h.open("RummyLobby");
    choose("CashGame", "Deals");
    h.tap(kHome + "DealRummy/BackBtn");
    EXPECT_TRUE(h.shown(kHome + "RummyType"));
}

TEST_F(GameChainTest, ALowBalanceFromTheRoomListShowsThePopUp) {
    // Called with no mode or kind chosen: the open lobby has to show the panel by itself, without
    // a PlayNow tap.
    Pellora::GameController::lowBalance();
    EXPECT_TRUE(h.shown(kCanvas + "LowBalancePanel"));
    // Unlike OkBtn, which returns to the kind panel, this button leads on to the cash panel.
    h.tap(kCanvas + "LowBalancePanel/Box/AddCashBtn");
    EXPECT_FALSE(h.shown(kCanvas + "LowBalancePanel"));
    EXPECT_TRUE(h.shown(kCanvas + "addCash"));
}

TEST_F(GameChainTest, TheRulesPopUpShowsTheChosenKindAndItsStake) {
    struct Case {
        std::string kind;
        std::string panel;
        std::string button;
        std::string scoring;
        std::string rejoin;
        std::string stakeLabel;
        std::string stake;
    };
    for (const Case& c : {Case{"Points", "PointRummy", "", "Points", "No", "Points", "Rs.0.1"},
                          Case{"Pool", "PoolRummy", "off201", "201Pool", "Yes", "Entry Fee", "Rs.25"},
                          Case{"Deals", "DealRummy", "", "Points", "No", "Entry Fee", "Rs.5"}}) {
        SCOPED_TRACE(c.kind);
        h.open("RummyLobby");
        choose("CashGame", c.kind);
        // An empty name keeps the variant the panel opened with. Only Pool is switched, so that
        // the pop-up must follow the current target and show 201Pool.
        if (!c.button.empty()) {
            h.tap(kHome + c.panel + "/Options/" + c.button);
            // Waits until the new list has chosen its first stake, since the pop-up is expected to
            // show that price.
            h.advance(0.2);
        }
        h.tap(kHome + c.panel + "/InfoBtn");
        const std::string box = kCanvas + "GameInfoPopup/Box/";
        ASSERT_TRUE(h.shown(kCanvas + "GameInfoPopup"));
        EXPECT_EQ(h.text(box + "GameInfo0"), "Cash Game");
        EXPECT_EQ(h.text(box + "GameInfo1"), c.scoring);
        EXPECT_EQ(h.text(box + "GameInfo10"), c.rejoin);
        EXPECT_EQ(h.text(box + "StakeLabel"), c.stakeLabel);
        EXPECT_EQ(h.text(box + "StakeValue"), c.stake);
        h.tap(box + "CloseBtn");
        EXPECT_FALSE(h.shown(kCanvas + "GameInfoPopup"));
    }
    EXPECT_EQ(GameInfoPopup::rowFor(3, 0), nullptr) << "a pool without its target leaves the lines as they were";
}

// ---- the stakes the web API offers --------------------------------------------------------------------

nlohmann::json offer(int varient, int varientType, int seats, const std::string& price, int gameType = 1) {
    // Lives as long as the process, so no two offers share an id, even across tests.
    static int id = 0;
    // Every value is sent as text, numbers included, so the lobby has to parse each field before
    // it can match an offer to a panel.
    return {{"id", std::to_string(++id)},
            {"game_type", std::to_string(gameType)},
            {"game_veriant", std::to_string(varient)},
            {"veriant_type", std::to_string(varientType)},
            {"price", price},
            {"max_player", std::to_string(seats)},
            {"number_of_player", "0"}};
}

TEST_F(GameChainTest, ThePanelsOfferTheStakesTheWebApiOffers) {
    // Opening the lobby in SetUp already sent this request. It stays unanswered until the test
    // responds, so the offers can be put together first.
    RecordingHttp::Call* request = h.http().lastWithTag("PRE_ROOMS");
    ASSERT_NE(request, nullptr) << "asked for when the game choice shows";
    nlohmann::json data = nlohmann::json::array();
    // The stake 3 is left out and 10 added, which makes this list differ from the usual one in its
    // last two cells: 5 and 10 in place of 3 and 5.
    for (const char* price : {"0.10", "0.25", "0.50", "1", "2", "5", "10"}) data.push_back(offer(1, 0, 2, price));
    for (const char* price : {"1", "2"}) data.push_back(offer(1, 0, 6, price));
    // Out of order and with 5 twice on purpose: the Pool panel must show 5, 10, 500.
    for (const char* price : {"500", "5", "10", "5"}) data.push_back(offer(3, 101, 2, price));
    data.push_back(offer(3, 101, 2, "50", 3));          // a practice offer is not a cash stake
    data.push_back({{"id", "x"}, {"game_type", "1"}});  // unreadable: skipped
    h.http().respond(*request, 200, nlohmann::json{{"status", "OK"}, {"message", ""}, {"data", data}}.dump());
    h.frame();

    choose("CashGame", "Points");
    const std::string bar = kHome + "PointRummy/Pricebar/";
    EXPECT_EQ(h.text(bar + "pos_6/Text_5"), "5");
    EXPECT_EQ(h.text(bar + "pos_7/Text_6"), "10");
    EXPECT_FALSE(h.shown(kHome + "PointRummy/notice"));
    h.tap(kHome + "PointRummy/Options/off6");
    EXPECT_TRUE(h.shown(bar + "pos_2"));
    EXPECT_FALSE(h.shown(bar + "pos_3")) << "six seats are offered at two stakes only";
    EXPECT_FLOAT_EQ(session->Price, 1);
    // From 1 the first tap reaches 2, and the other three must not step into the hidden cells.
    for (int i = 0; i < 4; ++i) h.tap(bar + "Plus");
    EXPECT_FLOAT_EQ(session->Price, 2) << "plus stops at the last offered stake";

    h.open("RummyLobby");
    // Reopening the lobby asks for the offers again, so the newest request needs its own answer.
    h.http().respond(*h.http().lastWithTag("PRE_ROOMS"), 200,
                     nlohmann::json{{"status", "OK"}, {"message", ""}, {"data", data}}.dump());
    choose("CashGame", "Pool");
    EXPECT_EQ(texts(kHome + "PoolRummy/Pricebar/container"), (std::vector<std::string>{"5", "10", "500"}));
    EXPECT_FLOAT_EQ(session->Price, 5);
    // The offers were read, but none has six seats for Pool 101. That must give a notice of its
    // own and not the text for a failed fetch.
    h.tap(kHome + "PoolRummy/Options/off6");
    EXPECT_TRUE(h.shown(kHome + "PoolRummy/notice")) << "nothing offered for six seats";
    EXPECT_EQ(h.text(kHome + "PoolRummy/notice"), "No table of this kind is offered right now.");
}

TEST_F(GameChainTest, AFailedFetchOfTheOffersShowsTheUsualStakesAndSaysSo) {
    struct Case {
        std::string name;
        std::function<void(RecordingHttp&, RecordingHttp::Call&)> answer;
    };
    for (const Case& c :
         {Case{"network", [](RecordingHttp&http, RecordingHttp::Call&call) { http.fail(call, "timed out"); }},
          Case{"not JSON", [](RecordingHttp&http,
                              RecordingHttp::Call&call) { http.respond(call, 502, "<html>Bad gateway</html>"); }},
          Case{"refused", [](RecordingHttp&http, RecordingHttp::Call&call) {
                   // The refusal arrives with HTTP 200, so the status inside the body has to be
                   // checked. Its empty list must not be taken for "nothing offered".
                   http.respond(call, 200, R"({"status":"FAIL","message":"later","data":[]})");
               }}}) {
        SCOPED_TRACE(c.name);
        h.open("RummyLobby");
        choose("CashGame", "Deals");
        // The answer comes while the Deals panel is already open, so the notice has to appear on a
        // panel that is on screen, not just on the next one opened.
        c.answer(h.http(), *h.http().lastWithTag("PRE_ROOMS"));
        h.advance(0.2);
        EXPECT_TRUE(h.shown(kHome + "DealRummy/notice"));
        EXPECT_EQ(h.text(kHome + "DealRummy/notice"), StakeOffers::kFailedText);
        EXPECT_EQ(texts(kHome + "DealRummy/Pricebar/container"),
                  (std::vector<std::string>{"5", "10", "25", "50", "100", "250", "500"}));
        EXPECT_FLOAT_EQ(session->Price, 5);
    }
}

TEST(StakeTextTest, AmountsReadInPlainDigitsAndParseStrictly) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.1f is not exactly one tenth, so the text must be the shortest that stands for the float,
    // not its full expansion. Large values such as 1e7f must not turn into exponent form.
    for (const Case& c : {Case{0.1f, "0.1"}, Case{0.25f, "0.25"}, Case{1500, "1500"}, Case{100000, "100000"},
                          Case{1e7f, "10000000"}, Case{0, "0"}})
        EXPECT_EQ(StakeText::shortest(c.value), c.text);
    EXPECT_EQ(StakeText::whole(100000), "100000");
    EXPECT_FLOAT_EQ(*StakeText::parse("0.25"), 0.25f);
    EXPECT_FLOAT_EQ(*StakeText::parse("100000"), 100000);
    // Common float parsers accept exponents, signs, "nan" and "inf", and stop quietly at a
    // trailing space. A stake must be plain digits to the last character, or nothing is returned.
    for (const char* bad : {"", "1e5", "abc", "-1", "10 ", "nan", "inf"})
        EXPECT_FALSE(StakeText::parse(bad).has_value()) << bad;
    EXPECT_TRUE(KindPanel::canAfford(1, 1, 0.1f, 8.6f)) << "86 x 0.1 is 8.60, not a float a hair above it";
}

TEST(RoundCellTest, ATabNamesItsRoundAndAnnouncesItWhenTapped) {
    Harness h;
    std::vector<int> rounds;
    // The handle is kept in a variable through the tap. The callback writes to rounds by
    // reference, so rounds is declared first and outlives it.
    auto subscription = RoundCellScript::onChangeGameRound.subscribe([&rounds](int round) { rounds.push_back(round); });
    h.registerScreen("Rounds", [](engine::Node& root) {
        RoundCellScript::make(root, "Round3", {0, 0}, {160, 50}).init(3);
    });
    h.open("Rounds");
    EXPECT_EQ(h.text("Rounds/Round3"), "Round 3");
    h.tap("Rounds/Round3");
    // One tap must announce the round once, with the number given to init and not one read from
    // the label.
    EXPECT_EQ(rounds, std::vector<int>{3});
}

}  // namespace
