#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/SessionTokenStore.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "chrome/AdScript.h"
#include "connection/RoomServerLink.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "lobby/HubLayout.h"
#include "lobby/LobbySettings.h"
#include "lobby/MenuScript.h"
#include "lobby/MiddlePanel.h"
#include "lobby/RummyLobbyLayout.h"
#include "tests/lobby/LobbyRecords.h"
#include "tests/lobby/RecordingRoomClient.h"
#include "tests/support/Harness.h"

namespace {

const std::string kLobby = "RummyLobby/Canvas/";
const std::string kMenu = kLobby + "SideMenu/Drawer/";
const std::string kHub = "MainLobby/Canvas/";
const std::string kSettings = kLobby + "SettingPanel/Box/";

// The lobby and the hub with the run's records and a room-server link whose client only records.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        const LobbyRecords records = LobbyRecords::build(h);
        session = records.session;
        user = records.user;
        client = records.client;

        user->ConnectionId = "42";
        user->Name = "Asha";
        user->Coin = 1500.5f;
        user->REFFERAL_CODE = "ASHA42";
        user->ACCESS_TOKEN = "tok en/1";
        auto& web = h.engine().service<WebSettings>();
        web.HelpSiteURL = "https://help.example/";
        web.AccountPageURL = "https://site.example/ViewController.php";
        h.engine().service<LobbySettings>().DownloadLink = "https://example.com/get";
        h.registerScreen("RummyLobby", RummyLobbyLayout::build);
        HubLayout::registerScreens(h.engine());
        for (const char* other : {"LoginScene", "GameScene"}) h.registerScreen(other, [](engine::Node&) {});
    }

    void openMenu() {
        h.tap(kLobby + "TopPanel/menuButton");
        ASSERT_TRUE(h.shown(kLobby + "SideMenu"));
    }

    Harness h;
    GameManager* session = nullptr;
    UserController* user = nullptr;
    RecordingRoomClient* client = nullptr;
};

TEST_F(MenusTest, EachSideMenuButtonOpensItsPageOrPanelAndClosesTheMenu) {
    h.open("RummyLobby");
    for (const char* panel : {"TransactionPanel", "ProfilePanel", "logOut", "BonusSummaryPanel", "RaferalPanel"})
        EXPECT_FALSE(h.shown(kLobby + panel)) << panel;

    struct Case {
        std::string button;
        std::string url;
        std::string panel;
    };
    const std::string account = "https://site.example/ViewController.php?token=tok%20en%2F1&TAG=";
    for (const Case& c :
         {Case{"How To Play", "https://help.example/how-to-play.php", ""}, Case{"My Account", account + "ACCOUNT", ""},
          Case{"Bonus Summary", account + "BONUS", ""}, Case{"Promotions", "https://help.example/promotions.php", ""},
          Case{"Contact Us", "https://help.example/contact-us.php", ""},
          Case{"Terms", "https://help.example/terms-of-use.php", ""},
          Case{"PrivacyPolicy", "https://help.example/privacy-policy.php", ""}, Case{"Profile", "", "ProfilePanel"},
          Case{"Cashier", "", "TransactionPanel"}, Case{"Refer a Friend", "", "RaferalPanel"},
          Case{"Logout", "", "logOut"}}) {
        SCOPED_TRACE(c.button);
        h.platform().openedUrls.clear();
        openMenu();
        h.tap(kMenu + c.button);
        EXPECT_FALSE(h.shown(kLobby + "SideMenu"));
        if (!c.url.empty()) {
            EXPECT_EQ(h.platform().openedUrls, std::vector<std::string>{c.url});
        }
        if (!c.panel.empty()) {
            EXPECT_TRUE(h.shown(kLobby + c.panel));
            h.node(kLobby + c.panel).setActive(false);
        }
    }
}

TEST_F(MenusTest, AMenuTapHidesTheProfileAndCashierFirstAndAnUnknownButtonOnlyHidesTheMenu) {
    h.open("RummyLobby");
    openMenu();
    h.node(kMenu + "Promotions").setName("Leaderboard");
    // The pages are over the menu now, so the tap is made as the menu receives it.
    h.node(kLobby + "ProfilePanel").setActive(true);
    h.node(kLobby + "TransactionPanel").setActive(true);
    h.node(kLobby + "SideMenu").getComponent<MenuScript>()->TaskOnClick(h.node(kMenu + "Leaderboard"));
    EXPECT_FALSE(h.shown(kLobby + "SideMenu"));
    EXPECT_FALSE(h.shown(kLobby + "ProfilePanel"));
    EXPECT_FALSE(h.shown(kLobby + "TransactionPanel"));
    EXPECT_TRUE(h.platform().openedUrls.empty());

    // A page the app does not show yet says so and leads to the account page.
    h.node(kLobby + "TransactionPanel").setActive(true);
    h.tap(kLobby + "TransactionPanel/Box/AccountPageBtn");
    EXPECT_EQ(h.platform().openedUrls.back(), "https://site.example/ViewController.php?token=tok%20en%2F1&TAG=ACCOUNT");
    h.tap(kLobby + "TransactionPanel/Box/CloseBtn");
    EXPECT_FALSE(h.shown(kLobby + "TransactionPanel"));
}

TEST_F(MenusTest, LoggingOutForgetsThePlayerClosesTheLinkAndOpensTheLogin) {
    h.prefs().SetString(PrefKeys::ConnectionId, "42");
    user->Coin = 1500.5f;
    user->Deposite = 1000;
    user->Free_coin = 250;
    user->Email = "asha@example.in";
    user->Mobile = "9876543210";
    user->MobileVerified = true;
    user->AccountNumber = "000111222333";
    user->FirstPayment = 1;
    session->Withdrawal = true;
    session->AccessToken = "reset-token";
    Pellora::GameController::coin = 1500.5f;
    h.open("RummyLobby");
    openMenu();
    h.tap(kMenu + "Logout");
    h.tap(kLobby + "logOut/Box/NoBtn");
    EXPECT_FALSE(h.shown(kLobby + "logOut"));
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");

    openMenu();
    h.tap(kMenu + "Logout");
    h.tokens().save("v1.42.1999999999.abcdef");
    h.tap(kLobby + "logOut/Box/YesBtn");
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "LoginScene");
    const auto* logout = h.http().lastWithTag("LOGOUT");
    ASSERT_NE(logout, nullptr) << "the server is told to end the session";
    const std::pair<std::string, std::string> bearer{"Authorization", "Bearer v1.42.1999999999.abcdef"};
    EXPECT_NE(std::find(logout->request.headers.begin(), logout->request.headers.end(), bearer),
              logout->request.headers.end())
        << "with the token it ends";
    h.http().fail(*h.http().lastWithTag("LOGOUT"), "offline");
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "LoginScene") << "a log-out the server never heard changes nothing here";
    EXPECT_TRUE(h.prefs().values().empty());
    EXPECT_EQ(client->count("disconnect"), 1);
    EXPECT_FALSE(Pellora::RoomServerLink::getInstance()->credentialAvailable);

    // Nothing of the player who left stays for the next one on this device.
    EXPECT_EQ(user->ConnectionId, "");
    EXPECT_EQ(user->Name, "");
    EXPECT_EQ(user->Email, "");
    EXPECT_EQ(user->Mobile, "");
    EXPECT_FALSE(user->MobileVerified);
    EXPECT_EQ(user->ACCESS_TOKEN, "");
    EXPECT_EQ(user->REFFERAL_CODE, "");
    EXPECT_EQ(user->AccountNumber, "");
    EXPECT_FLOAT_EQ(user->Coin, 0);
    EXPECT_FLOAT_EQ(user->Deposite, 0);
    EXPECT_EQ(user->Free_coin, 0);
    EXPECT_EQ(user->FirstPayment, 0);
    EXPECT_FALSE(session->Withdrawal);
    EXPECT_EQ(session->AccessToken, "");
    EXPECT_FLOAT_EQ(Pellora::GameController::coin, 0);
}

TEST_F(MenusTest, TheAccountPanelsProfilePageOpensTheProfile) {
    h.open("RummyLobby");
    h.tap(kLobby + "TopPanel/Avatar");
    h.tap(kLobby + "AccountPanels/Box/Tabs/ProfileTab");
    h.tap(kLobby + "AccountPanels/Box/Pages/Profile/OpenProfileBtn");
    EXPECT_FALSE(h.shown(kLobby + "AccountPanels"));
    EXPECT_TRUE(h.shown(kLobby + "ProfilePanel"));
    EXPECT_EQ(h.text(kLobby + "ProfilePanel/Box/NameRow/Value"), " Asha");
    h.tap(kLobby + "ProfilePanel/Box/NameRow/ChangeBtn");
    EXPECT_TRUE(h.shown(kLobby + "ProfilePanel/ChangeNamePanel")) << "the profile takes taps over the lobby";
}

TEST_F(MenusTest, TheAccountPanelSwitcherShowsOnePageByNumber) {
    h.open("RummyLobby");
    h.tap(kLobby + "TopPanel/Avatar");
    const std::string pages = kLobby + "AccountPanels/Box/Pages/";
    const std::vector<std::string> all = {"AccountPanel", "Profile",  "Transaction", "Widthdraw",
                                          "VIPPanel",     "KYCPanel", "BankPanel"};
    auto shownPages = [&] {
        std::vector<std::string> out;
        for (const std::string& page : all)
            if (h.node(pages + page).activeSelf()) out.push_back(page);
        return out;
    };
    EXPECT_EQ(shownPages(), std::vector<std::string>{"AccountPanel"});

    struct Case {
        const char* tab;
        std::vector<std::string> shown;
    };
    for (const Case& c :
         {Case{"ProfileTab", {"Profile"}}, Case{"TransactionTab", {"Transaction"}}, Case{"WithdrawTab", {"Widthdraw"}},
          Case{"VIPTab", {"VIPPanel"}}, Case{"KYCTab", {"KYCPanel"}}, Case{"BankTab", {"BankPanel"}},
          Case{"OverviewTab", {"AccountPanel"}}}) {
        SCOPED_TRACE(c.tab);
        h.tap(kLobby + "AccountPanels/Box/Tabs/" + c.tab);
        EXPECT_EQ(shownPages(), c.shown);
    }
    h.tap(kLobby + "AccountPanels/Box/Tabs/KYCTab");
    h.tap(kLobby + "AccountPanels/Box/Tabs/LogOutTab");
    EXPECT_EQ(shownPages(), std::vector<std::string>{"KYCPanel"}) << "the question comes over the page";
    EXPECT_TRUE(h.shown(kLobby + "logOut"));
}

TEST_F(MenusTest, SettingsSwitchesAreKeptInThePreferencesAndActOnTheServices) {
    h.prefs().SetInt(PrefKeys::SOUND, 1);
    h.prefs().SetInt(PrefKeys::VIBRATION, 0);
    h.open("RummyLobby");
    h.tap(kLobby + "TopPanel/SettingsBtn");
    ASSERT_TRUE(h.shown(kLobby + "SettingPanel"));
    auto state = [&](const std::string& button) { return h.text(kSettings + button + "Row/" + button + "/State"); };
    EXPECT_EQ(state("soundBtn"), "ON");
    EXPECT_EQ(state("musicBtn"), "OFF");
    EXPECT_EQ(state("notificationBtn"), "OFF") << "never stored reads as off";

    h.audio().stopped.clear();
    h.tap(kSettings + "soundBtnRow/soundBtn");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::SOUND), 0);
    EXPECT_EQ(state("soundBtn"), "OFF");
    EXPECT_EQ(h.audio().stopped, std::vector<std::string>{"*"}) << "off silences what is playing";
    h.tap(kSettings + "soundBtnRow/soundBtn");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::SOUND), 1);
    EXPECT_EQ(h.audio().stopped.size(), 1u);

    h.tap(kSettings + "musicBtnRow/musicBtn");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::VIBRATION), 1);
    EXPECT_EQ(h.platform().vibrations, 1) << "turning vibration on buzzes once";
    h.tap(kSettings + "musicBtnRow/musicBtn");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::VIBRATION), 0);
    EXPECT_EQ(h.platform().vibrations, 1);

    h.tap(kSettings + "notificationBtnRow/notificationBtn");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::NOTIFICATION), 1);
    EXPECT_EQ(state("notificationBtn"), "ON");

    h.tap(kSettings + "CloseBtn");
    EXPECT_FALSE(h.shown(kLobby + "SettingPanel"));
}

TEST_F(MenusTest, TheSharePanelShowsTheCodeSharesTheInvitationAndOpensTheRules) {
    h.open("RummyLobby");
    h.tap(kLobby + "BottomPanel/ReferBtn");
    EXPECT_EQ(h.text(kLobby + "RaferalPanel/Box/CodeBox/referalCode"), "ASHA42");
    h.tap(kLobby + "RaferalPanel/Box/ShareBtn");
    EXPECT_FALSE(h.shown(kLobby + "RaferalPanel"));
    EXPECT_EQ(h.platform().shares,
              std::vector<std::string>{"Asha invited You to Play Rummy on Pellora, Use Referal Code - 'ASHA42' while "
                                       "registering. Downlaod the app Now!https://example.com/get"});

    h.tap(kLobby + "BottomPanel/ReferBtn");
    h.tap(kLobby + "RaferalPanel/Box/RulesBtn");
    EXPECT_FALSE(h.shown(kLobby + "RaferalPanel"));
    EXPECT_EQ(h.platform().openedUrls.back(), "https://help.example/refer-and-earn.php");
}

TEST_F(MenusTest, TheRatePanelLightsTheFirstStarAndLaterCloses) {
    h.open("RummyLobby");
    openMenu();
    h.tap(kMenu + "RateBtn");
    ASSERT_TRUE(h.shown(kLobby + "RatePanel"));
    const engine::Color grey = h.node(kLobby + "RatePanel/Box/Star1").text()->color;
    h.tap(kLobby + "RatePanel/Box/Star3");
    h.tap(kLobby + "RatePanel/Box/NowBtn");
    EXPECT_EQ(h.node(kLobby + "RatePanel/Box/Star1").text()->color, grey);
    h.tap(kLobby + "RatePanel/Box/Star1");
    EXPECT_NE(h.node(kLobby + "RatePanel/Box/Star1").text()->color, grey);
    EXPECT_TRUE(h.shown(kLobby + "RatePanel"));
    h.tap(kLobby + "RatePanel/Box/LaterBtn");
    EXPECT_FALSE(h.shown(kLobby + "RatePanel"));
}

TEST_F(MenusTest, TheHubsTilesStoreTheGameAndOpenItsScreen) {
    struct Case {
        const char* tile;
        int gameType;
        const char* screen;
    };
    for (const Case& c : {Case{"RummyTile", 1, "RummyLobby"}, Case{"RouletteTile", 2, "RoulletLobby"},
                          Case{"TeenPattiTile", 3, "Lobby_Teenpatti"}}) {
        SCOPED_TRACE(c.tile);
        h.open("MainLobby");
        EXPECT_EQ(h.text(kHub + "TopPanel/UserName"), "Asha");
        EXPECT_EQ(h.text(kHub + "TopPanel/CashBox/Coin"), "1500.5");
        h.tap(kHub + c.tile + "/PlayBtn");
        h.frame();
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::GameType), c.gameType);
        EXPECT_EQ(h.engine().activeScreen(), c.screen);
    }
}

TEST_F(MenusTest, TheGamesNotOfferedSayItAndGoBackOnTheBackKey) {
    for (const char* screen : {"RoulletLobby", "Lobby_Teenpatti"}) {
        SCOPED_TRACE(screen);
        h.open(screen);
        EXPECT_NE(h.text(std::string(screen) + "/Canvas/Box/Message").find("not offered"), std::string::npos);
        h.pressBack();
        h.frame();
        h.frame();
        EXPECT_EQ(h.engine().activeScreen(), "MainLobby");
    }
    h.open("Roulette_GameScene");
    h.tap("Roulette_GameScene/Canvas/Box/BackBtn");
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "RoulletLobby");
}

TEST_F(MenusTest, TheHubsBackKeyAsksBeforeQuittingAndItsMenuBarToggles) {
    h.open("MainLobby");
    h.tap(kHub + "TopPanel/MenuBtn");
    EXPECT_TRUE(h.shown(kHub + "SideMenu"));
    h.tap(kHub + "SideMenu/Drawer/CloseBtn");
    EXPECT_FALSE(h.shown(kHub + "SideMenu"));
    h.tap(kHub + "TopPanel/MenuBtn");
    h.tap(kHub + "SideMenu/Drawer/AllGamesBtn");
    EXPECT_FALSE(h.shown(kHub + "SideMenu"));
    EXPECT_EQ(h.engine().activeScreen(), "MainLobby") << "already in the hub";

    EXPECT_FALSE(h.shown(kHub + "quitApplication"));
    h.pressBack();
    h.frame();
    ASSERT_TRUE(h.shown(kHub + "quitApplication"));
    h.tap(kHub + "quitApplication/Box/NoBtn");
    EXPECT_FALSE(h.shown(kHub + "quitApplication"));
    EXPECT_EQ(h.platform().quits, 0);
    h.pressBack();
    h.frame();
    h.tap(kHub + "quitApplication/Box/YesBtn");
    EXPECT_EQ(h.platform().quits, 1);
}

TEST_F(MenusTest, TheCarouselSlidesTheNextItemInAndTheDotsFollow) {
    h.open("MainLobby");
    auto* carousel = h.node(kHub + "MiddlePanel").getComponent<MiddlePanel>();
    ASSERT_NE(carousel, nullptr);
    auto x = [&](const char* item) { return h.node(kHub + "MiddlePanel/" + item).position.x; };
    auto litDot = [&] {
        const engine::Node& dots = h.node(kHub + "MiddlePanel/Indicator");
        int lit = -1;
        for (std::size_t i = 0; i < dots.childCount(); ++i)
            if (dots.childAt(i).image()->tint == carousel->selectedDot.tint) lit = static_cast<int>(i);
        return lit;
    };
    EXPECT_EQ(x("OneOnOne"), carousel->Mid.x);
    EXPECT_EQ(x("friends"), carousel->Rignt.x);
    EXPECT_EQ(x("practice"), carousel->Rignt.x);
    EXPECT_EQ(litDot(), 0);

    h.tap(kHub + "MiddlePanel/LeftBtn");
    EXPECT_EQ(litDot(), 1);
    h.advance(0.5);
    EXPECT_GT(x("friends"), carousel->Mid.x) << "still sliding in";
    h.advance(0.6);
    EXPECT_EQ(x("OneOnOne"), carousel->Left.x);
    EXPECT_EQ(x("friends"), carousel->Mid.x);

    h.tap(kHub + "MiddlePanel/RightBtn");
    h.advance(1.1);
    EXPECT_EQ(x("friends"), carousel->Rignt.x);
    EXPECT_EQ(x("practice"), carousel->Mid.x) << "the next in the order, from the left";
    EXPECT_EQ(litDot(), 2);
    h.tap(kHub + "MiddlePanel/LeftBtn");
    h.advance(1.1);
    EXPECT_EQ(x("OneOnOne"), carousel->Mid.x) << "after practice comes one on one";

    h.tap(kHub + "MiddlePanel/OneOnOne");
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "RummyLobby");
}

TEST_F(MenusTest, ThePictureSliderStepsBackOnceAfterItShowsAndOtherwiseOnTheArrows) {
    engine::Node& root = h.engine().createRoot("Slider");
    root.setActive(false);
    engine::Node& picture = root.addChild("ImageSlider");
    picture.addImage();
    auto& slider = root.addComponent<AdScript>();
    slider.ImageSlider = &picture;
    slider.sprites = {"a", "b", "c"};
    root.setActive(true);
    const int first = slider.current();
    EXPECT_EQ(picture.image()->sprite, slider.sprites[static_cast<std::size_t>(first)]);
    h.advance(2.4);
    EXPECT_EQ(slider.current(), first);
    h.advance(0.2);
    const int stepped = (first + 2) % 3;
    EXPECT_EQ(slider.current(), stepped);
    h.advance(10);
    EXPECT_EQ(slider.current(), stepped) << "once only";
    slider.Right();
    EXPECT_EQ(slider.current(), first);
    slider.left();
    slider.left();
    EXPECT_EQ(picture.image()->sprite, slider.sprites[static_cast<std::size_t>((first + 1) % 3)]);

    // Without pictures the slider has nothing to show and does nothing.
    root.setActive(false);
    slider.sprites.clear();
    const std::string shownBefore = picture.image()->sprite;
    root.setActive(true);
    slider.left();
    slider.Right();
    h.advance(3);
    EXPECT_EQ(picture.image()->sprite, shownBefore);
}

}  // namespace
