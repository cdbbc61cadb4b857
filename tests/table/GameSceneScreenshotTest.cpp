/*
 * Replays recorded table scripts through the game-scene fixture and saves the resulting screen as
 * PNG files at several window sizes. The front end is attached to the harness engine before the
 * replay, so it draws the same nodes that the messages change. Checks on the hand size, the file
 * and its colours catch a replay that stopped early or a picture with almost nothing in it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "app/SdlFrontEnd.h"
#include "tests/support/PictureColours.h"
#include "tests/table/GameSceneFixture.h"

namespace {

using namespace gamescene;

// One picture to take: the script file inside the replay directory, the stem of the output name,
// and the window size in pixels.
struct Shot {
    const char* script;
    const char* name;
    int width;
    int height;
};

// gtest finds this by argument lookup and prints a parameter as, for example,
// GameScene-2seats-1280x720 instead of raw bytes.
void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name << "-" << shot.width << "x" << shot.height; }

class GameSceneScreenshot : public GameSceneTest, public ::testing::WithParamInterface<Shot> {};

// The whole table screen in the middle of a deal, fed from a table-replay script and drawn by the real
// front end into build/screenshots/<name>-<size>.png.
TEST_P(GameSceneScreenshot, AReplayedDealDrawsTheWholeTable) {
    const Shot shot = GetParam();
    // Both variables must be set before SDL starts its video. The driver is forced so no display
    // is needed, while a runtime directory that is already set is kept.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    SdlFrontEnd front{h.engine(), nullptr};
    FrontEndOptions options;
    options.width = shot.width;
    options.height = shot.height;
    options.software = true;
    options.hidden = true;
    front.open(options);
    user->Coin = 1250.55f;
    play(readScript(std::string(RUMMY_REPLAY_DIR) + "/" + shot.script));
    // Stops here if the script was missing or held no server message, since scene would still be
    // null.
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->cardHolder->shownCardCount(), 14) << "dealt 13 and drew one";
    front.pumpEvents();
    front.step(0);
    const std::string size = std::to_string(shot.width) + "x" + std::to_string(shot.height);
    const std::filesystem::path out =
        std::filesystem::path(RUMMY_SCREENSHOT_DIR) / (std::string(shot.name) + "-" + size + ".png");
    std::filesystem::create_directories(out.parent_path());
    front.savePng(out);
    ASSERT_TRUE(std::filesystem::exists(out));
    // An almost uniform picture would also exist as a file, so the colour threshold asks for real
    // content.
    EXPECT_GE(pictureColours(out), 64u);
}

INSTANTIATE_TEST_SUITE_P(Tables, GameSceneScreenshot,
                         ::testing::Values(Shot{"deal-2-seats.replay", "GameScene-2seats", 1280, 720},
                                           Shot{"deal-2-seats.replay", "GameScene-2seats", 1920, 1080},
                                           Shot{"deal-2-seats.replay", "GameScene-2seats", 854, 480},
                                           Shot{"deal-6-seats.replay", "GameScene-6seats", 1280, 720},
                                           Shot{"deal-6-seats.replay", "GameScene-6seats", 1920, 1080},
                                           Shot{"deal-6-seats.replay", "GameScene-6seats", 854, 480}),
                         [](const ::testing::TestParamInfo<Shot>& shot) {
                             // Drops the ten characters of "GameScene-", because gtest does not
                             // accept a dash in a parameter name. The size keeps names unique
                             // where a script is used three times: "2seats_1280x720". A name
                             // shorter than ten characters would throw.
                             std::string name = std::string(shot.param.name).substr(10) + "_" +
                                                std::to_string(shot.param.width) + "x" +
                                                std::to_string(shot.param.height);
                             return name;
                         });

}  // namespace
