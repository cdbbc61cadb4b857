/*
 * Renders one staged table through the SDL front end at two window sizes and saves each picture as
 * a PNG. The staging function plays server messages into the fixture, stopping the clock while
 * cards are still moving. The test then draws a single frame and checks that the file exists and
 * holds enough different colours.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "app/SdlFrontEnd.h"
#include "tests/support/PictureColours.h"
#include "tests/table/SeatsFixture.h"

using json = nlohmann::json;

namespace {

// A six-seat Pool table in the middle of a deal: the user's cards turning over, one opponent on the
// clock, one dropped, the dealer marked, the open deck and the wild joker out.
void midDeal(SeatsFixture& f) {
    f.game().Varient = 3;
    // The seats must be filled first, because a message about a player no seat holds changes
    // nothing.
    f.fillTable();
    const char* scores[] = {"34", "12", "58", "0", "71"};
    for (int i = 0; i < 5; ++i)
        f.h.chat(json{{"TAG", "TOTAL_POINT"}, {"PLAYER", std::to_string(201 + i)}, {"STATE", 1}, {"SCORE", scores[i]}});
    f.h.chat(json{{"TAG", "TOTAL_POINT"}, {"PLAYER", SeatsFixture::kMe}, {"STATE", 1}, {"SCORE", "21"}});
    f.h.chat(json{{"TAG", "DEALER"}, {"PLAYER", "202"}});
    f.h.chat(SeatsFixture::withCard({{"TAG", "JOKER_CARD"}}, 31, 90));
    f.h.chat(SeatsFixture::withCard({{"TAG", "OPEN_CARD"}}, 23, 91));
    f.h.chat(json{{"TAG", "PACK_PLAYER"}, {"PLAYER", "205"}});
    f.h.chat(json{{"TAG", "CARDS_INFO"}, {"PLAYER", SeatsFixture::kMe}, {"CARDS", SeatsFixture::dealtCards()}});
    f.h.advance(0.75);
    f.h.chat(json{{"TAG", "TIME"}, {"PLAYER", "203"}, {"VALUE", 18}, {"TIMER_TYPE", true}});
    // An opponent's discard on its way to the open deck.
    f.h.chat(json{{"TAG", "MY_CARD"}, {"PLAYER", "201"}, {"INDEX", "23"}});
    // Half of the one-second flight. The deal is now 1.25 s old, so its last card, which starts at
    // 1.2 s, still shows its back.
    f.h.advance(0.5);
}

}  // namespace

TEST(SeatsScreenshot, ASixSeatTableMidDealDrawsOnADesktopAndAPhoneWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The final 0 keeps a value already set; the video driver above is overwritten.
    setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{1280, 720}, Size{854, 480}}) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        SeatsFixture f;
        // Declared after the fixture, so it is destroyed before the engine it refers to.
        SdlFrontEnd front{f.h.engine(), nullptr};
        FrontEndOptions options;
        options.width = size.width;
        options.height = size.height;
        options.software = true;
        options.hidden = true;
        front.open(options);
        midDeal(f);
        front.pumpEvents();
        front.step(0);
        const std::filesystem::path out = std::filesystem::path(RUMMY_SCREENSHOT_DIR) / ("TableSeats-" + name + ".png");
        std::filesystem::create_directories(out.parent_path());
        front.savePng(out);
        ASSERT_TRUE(std::filesystem::exists(out));
        EXPECT_GE(pictureColours(out), 64u);
    }
}
