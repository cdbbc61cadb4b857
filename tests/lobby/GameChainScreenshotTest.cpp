/*
 * Draws panels of the lobby's game choice with SdlFrontEnd and saves each as a PNG. A Shot pairs a
 * picture name with the taps that lead from the freshly opened lobby to its panel. For each one
 * the loop builds the lasting records, opens the front end and then the lobby, runs the taps,
 * draws and checks the saved file.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "account/UserController.h"
#include "app/SdlFrontEnd.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "lobby/RummyLobbyLayout.h"
#include "tests/lobby/RecordingRoomClient.h"
#include "tests/support/Harness.h"
#include "tests/support/PictureColours.h"

namespace {

// kHome is built from kCanvas when the program starts, so kCanvas must stay declared first.
const std::string kCanvas = "RummyLobby/Canvas/";
const std::string kHome = kCanvas + "LobbyPop/rummyTypePanel/";

struct Shot {
    const char* name;
    std::function<void(Harness&)> steps;
};

// Order matters: a later path often lies on a panel that an earlier tap opens.
void tapAll(Harness& h, std::initializer_list<std::string> paths) {
    // Each after the marker's slide and the first cell's choice, as a person taps.
    for (const std::string& path : paths) {
        h.tap(path);
        h.advance(1.2);
    }
}

}  // namespace

// Each panel of the game choice drawn by the real front end into build/screenshots/GameChain-<panel>-1280x720.png.
TEST(GameChainScreenshot, EveryPanelOfTheChainDraws) {
    // Must be set before the front end opens, since SDL reads it when video starts; the dummy
    // driver needs no display. The final 1 replaces an existing value, while the 0 below keeps
    // one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    const Shot shots[] = {
        {"Modes", [](Harness&) {}},
        {"Kinds", [](Harness& h) { tapAll(h, {kHome + "GameType/CashGame/PlayBtn"}); }},
        {"Points",
         [](Harness& h) {
             tapAll(h, {kHome + "GameType/CashGame/PlayBtn", kHome + "RummyType/Points/PlayBtn",
                        kHome + "PointRummy/Pricebar/pos_3"});
         }},
        {"Pool",
         [](Harness& h) {
             tapAll(h, {kHome + "GameType/CashGame/PlayBtn", kHome + "RummyType/Pool/PlayBtn",
                        kHome + "PoolRummy/Options/off6"});
         }},
        {"Deals",
         [](Harness& h) {
             tapAll(h, {kHome + "GameType/CashGame/PlayBtn", kHome + "RummyType/Deals/PlayBtn",
                        kHome + "DealRummy/Options/offdeal6"});
         }},
        {"PracticePool",
         [](Harness& h) {
             tapAll(h, {kHome + "GameType/Practice/PlayBtn", kHome + "RummyType/Pool/PlayBtn"});
         }},
        {"Private", [](Harness& h) { tapAll(h, {kHome + "GameType/Private/PlayBtn"}); }},
        {"PrivateCreatePoints",
         [](Harness& h) {
             tapAll(h, {kHome + "GameType/Private/PlayBtn", kHome + "PrivatePanel/Create/PlayBtn",
                        kHome + "RummyType/Points/PlayBtn"});
         }},
        {"LowBalance",
         [](Harness& h) {
             // The one row that presses PlayNow. It does so with the balance of 1250.5 set below,
             // so changing that amount may change what is drawn.
             tapAll(h, {kHome + "GameType/CashGame/PlayBtn", kHome + "RummyType/Pool/PlayBtn",
                        kHome + "PoolRummy/Pricebar/container/Cell_6", kHome + "PoolRummy/PlayNow"});
         }},
        {"GameInfo",
         [](Harness& h) {
             tapAll(h, {kHome + "GameType/CashGame/PlayBtn", kHome + "RummyType/Pool/PlayBtn",
                        kHome + "PoolRummy/InfoBtn"});
         }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // A new Harness for each shot makes its taps start from the lobby's first panel, not from
        // where the last shot ended.
        Harness h;
        engine::Node& records = h.engine().createRoot("Records");
        records.addChild("GameManager").addComponent<GameManager>();
        auto& user = records.addChild("UserController").addComponent<UserController>();
        RoomServerLinkLayout::build(records, std::make_unique<RecordingRoomClient>());
        // Keeps the manager, user and room link alive when the lobby screen is opened below.
        h.engine().dontDestroyOnLoad(records);
        user.ConnectionId = "42";
        user.Name = "Asha";
        user.Coin = 1250.5f;
        h.registerScreen("RummyLobby", RummyLobbyLayout::build);
        h.registerScreen("GameScene", [](engine::Node&) {});

        // Declared after the Harness, so it is destroyed before the engine it was given.
        SdlFrontEnd front{h.engine(), nullptr};
        FrontEndOptions options;
        // The file name spells out 1280x720 as fixed text, so a new size has to be changed there
        // too.
        options.width = 1280;
        options.height = 720;
        options.software = true;
        options.hidden = true;
        front.open(options);
        h.open("RummyLobby");
        shot.steps(h);
        front.pumpEvents();
        front.step(0);
        const std::filesystem::path out =
            std::filesystem::path(RUMMY_SCREENSHOT_DIR) / ("GameChain-" + std::string(shot.name) + "-1280x720.png");
        std::filesystem::create_directories(out.parent_path());
        front.savePng(out);
        // A missing file ends the whole test here, because the colour count below has to read it.
        ASSERT_TRUE(std::filesystem::exists(out));
        // Guards against a blank or nearly blank picture; no stored image is compared.
        EXPECT_GE(pictureColours(out), 64u);
    }
}
