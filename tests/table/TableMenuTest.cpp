#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "account/PrefKeys.h"
#include "account/WebSettings.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/TurnManager.h"
#include "table/LoadingScreen.h"
#include "tests/support/Harness.h"
#include "tests/table/GameSceneFixture.h"

using json = nlohmann::json;
using Pellora::TurnManager;

namespace {

using namespace gamescene;

const std::string kMenu = kCanvas + "MenuPanel/Box/";

class TableMenuTest : public GameSceneTest {
protected:
    void openMenu() {
        h.tap(kCanvas + "GameBar/BackButton");
        ASSERT_TRUE(shown("MenuPanel"));
    }
    bool leaveEnabled() { return h.node(kMenu + "LeaveBtn").button()->interactable; }
    TurnManager& turn() { return *TurnManager::getInstance(); }
    bool spinTimerRuns() {
        const auto* overlay = h.node(kCanvas + "LoadingScreen").getComponent<Pellora::LoadingScreen>();
        return h.engine().scheduler().isInvoking(overlay, Pellora::LoadingScreen::kSpinCall);
    }
};

TEST_F(TableMenuTest, APointsMenuOffersLeavingWhenItOpensAndThenFollowsTheTable) {
    dealt();
    turn().setCanLeave(false);
    openMenu();
    EXPECT_TRUE(leaveEnabled()) << "a Points table lets the player go between turns";
    turn().setCanLeave(false);
    EXPECT_FALSE(leaveEnabled()) << "a later event follows the flag alone";
    EXPECT_FALSE(h.node(kMenu + "ChangeTableBtn").button()->interactable) << "changing table is leaving too";
    turn().setCanLeave(true);
    EXPECT_TRUE(leaveEnabled());
}

TEST_F(TableMenuTest, PoolAndDealsMenusFollowTheTableFromTheStart) {
    for (const int varient : {2, 3}) {
        SCOPED_TRACE("Varient " + std::to_string(varient));
        session->Varient = varient;
        dealt();
        for (const bool canLeave : {false, true}) {
            turn().setCanLeave(canLeave);
            openMenu();
            EXPECT_EQ(leaveEnabled(), canLeave);
            h.tap(kMenu + "CloseBtn");
            EXPECT_FALSE(shown("MenuPanel"));
        }
        // Hidden, the menu no longer listens: a change while it is closed shows when it next opens.
        turn().setCanLeave(false);
        EXPECT_TRUE(leaveEnabled());
    }
}

TEST_F(TableMenuTest, QuitAsksOnTopOfEverythingAndEachButtonOpensItsPanel) {
    dealt();
    openMenu();
    h.tap(kMenu + "LeaveBtn");
    EXPECT_FALSE(shown("MenuPanel"));
    ASSERT_TRUE(shown("QuitGamePanel"));
    EXPECT_EQ(h.text(kCanvas + "QuitGamePanel/Box/Message"), "Are you sure you want to quit from the game?");
    const engine::Node& quit = h.node(kCanvas + "QuitGamePanel");
    EXPECT_EQ(quit.siblingIndex(), static_cast<int>(quit.parent()->childCount()) - 1);
    h.tap(kCanvas + "QuitGamePanel/Box/NoBtn");
    EXPECT_EQ(sent("LEAVE_ROOM"), 0);

    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case c :
         {Case{"SettingBtn", "SettingPanel"}, Case{"AddCoinBtn", "BuyCoin"}, Case{"RulesBtn", "InfoPopUp"}}) {
        SCOPED_TRACE(c.button);
        openMenu();
        h.tap(kMenu + c.button);
        EXPECT_FALSE(shown("MenuPanel"));
        EXPECT_TRUE(shown(c.panel));
        h.node(kCanvas + c.panel).setActive(false);
    }

    for (const auto& [varient, page] :
         {std::pair{1, "PointInfo"}, std::pair{2, "DealInfo"}, std::pair{3, "PoolInfo"}}) {
        session->Varient = varient;
        openMenu();
        h.tap(kMenu + "RulesBtn");
        for (const char* each : {"PointInfo", "DealInfo", "PoolInfo"})
            EXPECT_EQ(shown(std::string("InfoPopUp/Box/") + each), std::string(each) == page) << varient << each;
        h.tap(kCanvas + "InfoPopUp/Box/CloseBtn");
        EXPECT_FALSE(shown("InfoPopUp"));
    }

    openMenu();
    h.tap(kMenu + "HowToPlayBtn");
    ASSERT_EQ(h.platform().openedUrls.size(), 1u);
    EXPECT_EQ(h.platform().openedUrls.back(), h.engine().service<WebSettings>().HelpSiteURL + "how-to-play.php");
}

TEST_F(TableMenuTest, ReportsOpenTheResultRoomsFormsByName) {
    dealt();
    openMenu();
    h.tap(kMenu + "ReportPlayerBtn");
    EXPECT_TRUE(shown("ReportPlayer"));
    EXPECT_FALSE(shown("MenuPanel"));
    h.node(kCanvas + "ReportPlayer").setActive(false);
    openMenu();
    h.tap(kMenu + "ReportGameBtn");
    EXPECT_TRUE(shown("ReportGameProblem"));
    EXPECT_FALSE(shown("MenuPanel"));
    h.node(kCanvas + "ReportGameProblem").setActive(false);
}

TEST_F(TableMenuTest, TheLoadingOverlayWaitsForTheDealWithTheTablesStatusAndATurningSpinner) {
    // A player coming back to a running deal hears none of a deal's first messages, only the table's state.
    for (const char* first : {"START_DEAL", "TOSS_CARD", "CARDS_INFO", "CURRENT_TURN", "TURN", "SYNCHRONIZE"}) {
        SCOPED_TRACE(first);
        open();
        ASSERT_TRUE(shown("LoadingScreen"));
        const float before = h.node(kCanvas + "LoadingScreen/Box/Loader").rotation;
        GameController::Message = "Waiting for players";
        h.advance(0.5);
        EXPECT_EQ(h.text(kCanvas + "LoadingScreen/Box/message"), "Waiting for players");
        EXPECT_GT(h.node(kCanvas + "LoadingScreen/Box/Loader").rotation, before + 40) << "2 degrees every 0.01 s";

        h.chat(json{{"TAG", "ROOM_INFO_UNKNOWN"}});
        EXPECT_TRUE(shown("LoadingScreen"));
        h.chat(about(first, kRavi));
        EXPECT_FALSE(shown("LoadingScreen"));
        EXPECT_FALSE(spinTimerRuns()) << "a hidden overlay schedules nothing";
    }
}

TEST_F(TableMenuTest, APrivateTableNeverShowsTheLoadingOverlay) {
    h.prefs().SetInt(PrefKeys::GameMode, 2);
    open();
    EXPECT_FALSE(shown("LoadingScreen"));
    EXPECT_FALSE(spinTimerRuns());
    h.prefs().SetInt(PrefKeys::GameMode, 1);
    open();
    EXPECT_TRUE(shown("LoadingScreen"));
    EXPECT_TRUE(spinTimerRuns());
}

TEST_F(TableMenuTest, ClosingTheLoadingOverlayLeavesTheTableForTheLobby) {
    h.prefs().SetString(PrefKeys::TABLE_ID, "1042");
    open();
    h.tap(kCanvas + "LoadingScreen/Box/CloseBtn");
    h.frame();
    EXPECT_EQ(sent("LEAVE_ROOM"), 1);
    EXPECT_EQ(h.prefs().GetString(PrefKeys::TABLE_ID), "");
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
}

}  // namespace
