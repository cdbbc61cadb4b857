/*
 * Tests the parts that tell a player about the connection: the reconnect pop-up, the error panel
 * and the online status report. Losses and reconnect requests travel through static delegates, so
 * a test can raise a loss itself and watch the pop-up react. One test puts the link, over a
 * recording client, behind the same screen to cover an answer that arrives during the tap.
 */
#include <gtest/gtest.h>

#include "connection/ConnectionPopUpLayout.h"
#include "connection/ErrorPanelScript.h"
#include "connection/InternetConnectionPopUp.h"
#include "connection/OnlineController.h"
#include "connection/TableCommands.h"
#include "tests/connection/LinkRig.h"

using engine::Node;

namespace {

const char* kPopUp = "GameScene/Canvas/InternetConnPopUp";
const char* kReconnect = "GameScene/Canvas/InternetConnPopUp/Box/ReconnectBtn";

// The table screen's connectivity parts: the table commands with the connection pop-up and the
// connection error panel.
void buildTableScreen(Node& root) {
    // Node paths in the tests start at the screen's name and pass through this canvas.
    Node& canvas = root.addChild("Canvas");
    canvas.size = {1280, 720};
    auto& popUp = ConnectionPopUpLayout::buildConnectionPopUp(canvas);
    auto& error = ConnectionPopUpLayout::buildErrorPanel(canvas, "ConnectionError");
    auto& commands = canvas.addChild("TableCommands").addComponent<TableCommands>();
    // The commands hold plain pointers to the two nodes, which this function has to set by hand.
    commands.InternetConnPopUp = &popUp.node();
    commands.ConnectionError = &error.node();
}

TEST(InternetConnectionPopUpTest, ReconnectHidesThePopUpAsksTheLinkAndALossShowsItAgain) {
    Harness h;
    h.registerScreen("GameScene", buildTableScreen);
    h.open("GameScene");
    int requests = 0;
    auto asked = ListnerDelegate::onMakeInternetConnection.subscribe([&] { ++requests; });
    EXPECT_FALSE(h.shown(kPopUp));

    ListnerDelegate::internetDisconnect();
    EXPECT_TRUE(h.shown(kPopUp));
    h.tap(kReconnect);
    EXPECT_FALSE(h.shown(kPopUp));
    EXPECT_EQ(requests, 1);

    // A second without news must not bring the pop-up back; only the next loss does.
    h.advance(1);
    EXPECT_FALSE(h.shown(kPopUp));
    ListnerDelegate::internetDisconnect();
    EXPECT_TRUE(h.shown(kPopUp));
}

// The new loss arrives while the tap is still being handled. The pop-up therefore has to hide
// before it asks for a connection; the other way round, hiding would wipe out the loss just shown.
TEST(InternetConnectionPopUpTest, ALossTheLinkReportsAtOnceKeepsThePopUpShown) {
    LinkRig rig;
    rig.h.registerScreen("GameScene", buildTableScreen);
    rig.h.open("GameScene");
    rig.connectWith(0, 8);  // connected: a reconnect request is taken for a broken network
    ListnerDelegate::internetDisconnect();
    rig.h.tap(kReconnect);
    EXPECT_TRUE(rig.h.shown(kPopUp));
    // One loss was raised by the test, the other by the link in answer to the reconnect request.
    EXPECT_EQ(rig.losses, 2);
}

TEST(ErrorPanelScriptTest, UpdateMessageFillsTheTextAndCloseHidesThePanel) {
    Harness h;
    h.registerScreen("LoginScene", [](Node& root) {
        auto& panel = ConnectionPopUpLayout::buildErrorPanel(root.addChild("Canvas"));
        // Makes sure that the panel is visible, so the check after closing it has a change to see.
        panel.node().setActive(true);
    });
    h.open("LoginScene");
    auto* panel = h.node("LoginScene/Canvas/ErrorPanel").getComponent<ErrorPanelScript>();
    ASSERT_NE(panel, nullptr);

    panel->UpdateMessage("Invalid email or password");
    EXPECT_EQ(h.text("LoginScene/Canvas/ErrorPanel/Box/msgtext"), "Invalid email or password");
    h.tap("LoginScene/Canvas/ErrorPanel/Box/CloseBtn");
    EXPECT_FALSE(h.shown("LoginScene/Canvas/ErrorPanel"));
}

TEST(OnlineControllerTest, ReportsOnlineOnceAtStartAndOfflineAtQuitWithoutRepeatingFailures) {
    Harness h;
    auto screenWithPresence = [](Node& root) { root.addChild("Presence").addComponent<OnlineController>(); };
    h.registerScreen("Splash", screenWithPresence);
    h.registerScreen("RummyLobby", screenWithPresence);
    // The user exists before the first screen opens, so the presence report has an id to send.
    h.engine().createRoot("User").addComponent<UserController>().ConnectionId = "1001";
    // Time runs before the screen opens, which is why the log says 1.50; the second that passes
    // later makes it 2.50 at quit.
    h.advance(1.5);
    h.open("Splash");

    ASSERT_EQ(h.http().calls().size(), 1u);
    const auto& online = h.http().calls().front();
    EXPECT_EQ(online.fieldNames(), (std::vector<std::string>{"TAG", "user", "status"}));
    EXPECT_EQ(online.field("TAG"), "UPDATE_USER_STATUS");
    EXPECT_EQ(online.field("user"), "1001");
    EXPECT_EQ(online.field("status"), "1");
    EXPECT_TRUE(h.log().contains("Online user 1.50"));

    h.http().fail(h.http().last(), "no network");
    h.open("RummyLobby");  // carries its own copy, which removes itself
    h.advance(1);
    // Still one request: neither the failure, nor the new screen, nor the passing second sends
    // another.
    EXPECT_EQ(h.http().calls().size(), 1u);

    // Quitting sends the second request, with status 0 for offline.
    h.engine().applicationQuit();
    ASSERT_EQ(h.http().calls().size(), 2u);
    EXPECT_EQ(h.http().last().field("status"), "0");
    EXPECT_TRUE(h.log().contains("Application ending after 2.50 seconds"));
}

}  // namespace
