/*
 * Renders five menu states with the real SDL front end and saves each as a PNG, as a check that
 * they draw at all. Every picture gets its own harness, records and front end, so no state passes
 * from one to the next; the test body only supplies the taps that bring a screen into the wanted
 * state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "app/SdlFrontEnd.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "lobby/HubLayout.h"
#include "lobby/RummyLobbyLayout.h"
#include "table/GameSceneLayout.h"
#include "tests/lobby/RecordingRoomClient.h"
#include "tests/support/Harness.h"
#include "tests/support/PictureColours.h"

namespace {

// Draws one screen state with the real front end into build/screenshots/<name>-1280x720.png.
void picture(const std::string& name, const std::function<void(Harness&)>& arrange) {
    SCOPED_TRACE(name);
    Harness h;
    engine::Node& records = h.engine().createRoot("Records");
    records.addChild("GameManager").addComponent<GameManager>();
    auto& user = records.addChild("UserController").addComponent<UserController>();
    RoomServerLinkLayout::build(records, std::make_unique<RecordingRoomClient>());
    // The screens are opened later, inside arrange, and read these records, so the root has to
    // survive the load.
    h.engine().dontDestroyOnLoad(records);
    user.ConnectionId = "42";
    user.Name = "Asha";
    user.Coin = 1500;
    user.Free_coin = 250;
    user.REFFERAL_CODE = "ASHA42";
    h.registerScreen("RummyLobby", RummyLobbyLayout::build);
    HubLayout::registerScreens(h.engine());
    h.registerScreen("GameScene", Pellora::GameSceneLayout::build);

    // Declared after the harness, so it is destroyed before the engine it refers to.
    SdlFrontEnd front{h.engine(), nullptr};
    FrontEndOptions options;
    options.width = 1280;
    options.height = 720;
    options.software = true;
    options.hidden = true;
    front.open(options);
    arrange(h);
    front.pumpEvents();
    // A step of zero draws the arranged state without moving its time on.
    front.step(0);
    const std::filesystem::path out = std::filesystem::path(RUMMY_SCREENSHOT_DIR) / (name + "-1280x720.png");
    std::filesystem::create_directories(out.parent_path());
    front.savePng(out);
    // A failed ASSERT leaves only this helper, so the remaining pictures are still made.
    ASSERT_TRUE(std::filesystem::exists(out));
    // A blank frame has very few colours, so this catches a file that exists but shows nothing.
    EXPECT_GE(pictureColours(out), 64u);
}

}  // namespace

TEST(MenusScreenshot, TheHubTheMenusAndTheSettingsPanelDraw) {
    // Must run before the first front end opens. The last argument forces the dummy driver, while
    // the runtime directory below is set only if the environment has none.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    picture("MainLobby", [](Harness& h) {
        h.open("MainLobby");
        h.advance(0.2);
    });
    picture("SideMenu", [](Harness& h) {
        h.open("RummyLobby");
        h.tap("RummyLobby/Canvas/TopPanel/menuButton");
        h.advance(0.2);
    });
    picture("SettingPanel", [](Harness& h) {
        h.prefs().SetInt(PrefKeys::VIBRATION, 1);
        h.open("RummyLobby");
        h.tap("RummyLobby/Canvas/TopPanel/SettingsBtn");
        h.advance(0.2);
    });
    picture("AccountPanel", [](Harness& h) {
        h.open("RummyLobby");
        h.tap("RummyLobby/Canvas/TopPanel/Avatar");
        h.tap("RummyLobby/Canvas/AccountPanels/Box/Tabs/KYCTab");
        h.advance(0.2);
    });
    picture("TableMenu", [](Harness& h) {
        h.open("GameScene");
        h.chat(nlohmann::json{{"TAG", "START_DEAL"}});
        h.tap("GameScene/Canvas/GameBar/BackButton");
        h.advance(0.2);
    });
}
