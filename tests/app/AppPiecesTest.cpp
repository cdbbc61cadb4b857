/*
 * Checks the desktop app's supporting pieces one by one, without starting the app: command line,
 * web addresses, device id, data folder, screen scaling, painting, pixel memory and fonts. Simple
 * rules are tested with tables of inputs and expected answers. The painting and font tests instead
 * work out the result a second, plainer way and demand identical pixels. Tests that touch the disk
 * use temporary folders, and the one that changes the environment puts it back.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/DataFolder.h"
#include "app/DesktopPlatform.h"
#include "app/FontSet.h"
#include "app/PixelMemory.h"
#include "app/UiPainter.h"
#include "app/Viewport.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;

TEST(AppOptions, ParsesTheCommandLineAndRefusesBadValues) {
    // The bare address gains the path /api/index.php, and with no --out given the picture's file
    // name is made from the screen's name.
    const auto options = AppOptions::parse(
        {"--api", "http://127.0.0.1:5000", "--screenshot", "RummyLobby", "--after", "0.5", "--size", "1920x1080"});
    EXPECT_EQ(options.apiUrl, "http://127.0.0.1:5000/api/index.php");
    EXPECT_EQ(options.screenshotScreen, "RummyLobby");
    EXPECT_DOUBLE_EQ(options.screenshotAfter, 0.5);
    EXPECT_EQ(options.screenshotOut, "RummyLobby.png");
    EXPECT_EQ(options.width, 1920);
    EXPECT_EQ(options.height, 1080);

    // In turn: a missing value, an address that is not a web one, a negative time, a time that is
    // no number, text left over after the size, a width too large, and an unknown option.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--api"},
                                                {"--api", "file:///etc/passwd"},
                                                {"--after", "-1"},
                                                {"--after", "soon"},
                                                {"--size", "12x34x"},
                                                {"--size", "100000x10"},
                                                {"--frobnicate"}}) {
        // Names the arguments in a failure, as the loop would otherwise not show which list was
        // accepted.
        SCOPED_TRACE(bad.front() + (bad.size() > 1 ? " " + bad[1] : ""));
        EXPECT_THROW(AppOptions::parse(bad), std::invalid_argument);
    }
}

TEST(AppOptions, HelpIsAnOptionAndTheUsageDescribesEveryOption) {
    EXPECT_TRUE(AppOptions::parse({"--help"}).help);
    EXPECT_TRUE(AppOptions::parse({"--size", "800x600", "-h"}).help);
    EXPECT_FALSE(AppOptions::parse({}).help);
    const std::string usage = AppOptions::usage();
    // The two spaces in front match the option where the usage lists it, so a mention within a
    // sentence is not enough.
    for (const char* option :
         {"--api", "--size", "--software", "--frames", "--screenshot", "--after", "--out", "--help"})
        EXPECT_NE(usage.find(std::string("  ") + option), std::string::npos) << option;
}

TEST(AppOptions, LoopbackHosts) {
    struct Case {
        const char* url;
        bool loopback;
    };
    for (const Case& c : {Case{"http://127.0.0.1:8080/api/index.php", true}, Case{"http://localhost/x", true},
                          Case{"http://[::1]:9/", true}, Case{"http://127.5.5.5", true},
                          Case{"https://example.com/api", false}, Case{"http://127.0.0.1.example.com/", false},
                          Case{"http://user@10.0.0.1/", false}, Case{"no scheme", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(AppOptions::isLoopback(c.url), c.loopback);
    }
}

TEST(DesktopPlatform, OnlyWebAddressesGoToTheBrowser) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme may be in capitals, but something must follow it, and a line break inside the
    // address rules it out.
    for (const Case& c : {Case{"https://example.com/app", true}, Case{"HTTP://example.com", true},
                          Case{"http://", false}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"https://ex\nample.com", false}, Case{"", false}, Case{"--help", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DesktopPlatform::isWebAddress(c.url), c.opened);
    }
}

TEST(DesktopPlatform, DeviceIdIsMadeOnceAndKeptInTheDataFolder) {
    const TemporaryFolder temporary("rummy-device");
    const fs::path& folder = temporary.path();

    // The platform object lives for this statement only, so the next one can know the id only from
    // the file in the folder.
    const std::string first = DesktopPlatform(folder, "1.0").deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(DesktopPlatform(folder, "1.0").deviceUniqueIdentifier(), first);

    // A damaged file is replaced by a fresh id, not passed on.
    std::ofstream(folder / DesktopPlatform::kDeviceIdFile) << "not an id; rm -rf /\n";
    // The unnamed stream above was closed at the end of its statement, so the damaged text is
    // already in the file when this object looks for an id.
    const std::string replaced = DesktopPlatform(folder, "1.0").deviceUniqueIdentifier();
    EXPECT_EQ(replaced.size(), 32u);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(DesktopPlatform(folder, "1.0").deviceUniqueIdentifier(), replaced);
}

TEST(DesktopPlatform, NoticeShowsForAboutTwoSecondsAndQuitIsRequestedNotForced) {
    DesktopPlatform platform(fs::temp_directory_path(), "1.0");
    EXPECT_EQ(platform.currentNotice(), "");
    platform.showToast("Copied");
    EXPECT_EQ(platform.currentNotice(), "Copied");
    EXPECT_FALSE(platform.quitRequested());
    // Quitting just raises a flag that can be read afterwards; the process, and so this test, goes
    // on.
    platform.quit();
    EXPECT_TRUE(platform.quitRequested());
    // A rate of 0 results in 60 frames a second, not in an unlimited or stopped loop.
    platform.setTargetFrameRate(0);
    EXPECT_EQ(platform.targetFrameRate(), 60);
    platform.setTargetFrameRate(30);
    EXPECT_EQ(platform.targetFrameRate(), 30);
}

TEST(DataFolder, FollowsXdgDataHomeAndIsPrivate) {
    const TemporaryFolder temporary("rummy-xdg");
    const fs::path& base = temporary.path();
    const char* old = std::getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate what getenv returned. After that the old
    // pointer serves only to tell set from unset.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    const fs::path folder = DataFolder::ensure();
    EXPECT_EQ(folder, base / "rummy");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions: 0700 gives the owner full
    // access and others none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
    ::setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_NE(DataFolder::resolve(), fs::path("relative/path/rummy"));
    // An unset variable is removed again and not set to empty text, since later tests in this
    // process see the same environment.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(Viewport, LetterboxesTheDesignCanvas) {
    // The design is 1280 by 720. The width would allow a scale of 1.5 but the height only 800 /
    // 720 = 1.11, and the smaller one wins. The picture is then about 1422 pixels wide, leaving
    // bars of about 249 at the left and right.
    const Viewport wide = Viewport::fit(1920, 800);
    EXPECT_FLOAT_EQ(wide.scale, 800.0f / 720.0f);
    EXPECT_GT(wide.offsetX, 0);
    EXPECT_NEAR(wide.offsetY, 0, 0.01);
    // The middle of the window must land on the middle of the design: (960 - 248.9) / 1.111 is
    // 640, and 400 / 1.111 is 360.
    const engine::Vec2 centre = wide.toDesign(960, 400);
    EXPECT_NEAR(centre.x, 640, 0.01);
    EXPECT_NEAR(centre.y, 360, 0.01);
    // Here the width sets the scale at 1, and the spare height is shared equally: (1000 - 720) / 2
    // = 140.
    const Viewport tall = Viewport::fit(1280, 1000);
    EXPECT_FLOAT_EQ(tall.scale, 1);
    EXPECT_FLOAT_EQ(tall.offsetY, 140);
}

// The cloth's four-pixels-at-a-time loop against the formula for one pixel, at widths that leave every
// possible remainder, tinted and not.
TEST(UiPainter, TheClothMatchesItsOnePixelFormulaAtEveryWidth) {
    const auto expected = [](int x, int y, int width, int height, SDL_Color tint) {
        // The half moves from the pixel's corner to its centre, so a cloth one pixel wide is
        // sampled exactly in its middle.
        const float px = x + 0.5f;
        const float py = y + 0.5f;
        const float dx = (px - width / 2.0f) / (width * 0.62f);
        const float dy = (py - height * 0.42f) / (height * 0.75f);
        // This is the squared distance from a point above the middle, capped at 1 so that the far
        // corners darken no further.
        const float d = std::min(1.0f, dx * dx + dy * dy);
        // The arithmetic is unsigned and wraps at 32 bits. The fast loop must wrap the same way,
        // or the grain would differ from pixel to pixel.
        std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        const float fibre = ((h ^ (h >> 16)) & 0xffff) / 65536.0f;
        // The grain shifts the brightness by at most 0.025 either way, and one diagonal in three
        // is made 0.012 lighter.
        const float weave = (fibre - 0.5f) * 0.05f + ((x + y) % 3 == 0 ? 0.012f : 0.0f);
        // Adding 0.5 before the cut to a whole number rounds to the nearest: full brightness gives
        // 255.5, which is stored as 255.
        const auto grey =
            static_cast<Uint32>(static_cast<Uint8>(std::clamp(1.0f - 0.5f * d + weave, 0.0f, 1.0f) * 255.0f + 0.5f));
        // The tint is applied in whole numbers, rounding down: grey 200 with red 31 gives 6200 /
        // 255 = 24. Alpha is taken from the tint as it is.
        return (static_cast<Uint32>(tint.a) << 24) | ((grey * tint.r / 255) << 16) | ((grey * tint.g / 255) << 8) |
               (grey * tint.b / 255);
    };
    for (const SDL_Color tint : {SDL_Color{255, 255, 255, 255}, SDL_Color{31, 140, 82, 230}}) {
        // Divided by four these leave 1, 2, 3, 1, 0, 1 and 2. The first three are too narrow for
        // even one full step of four.
        for (const int width : {1, 2, 3, 5, 8, 37, 130}) {
            const int height = 23;
            std::vector<Uint32> pixels(static_cast<std::size_t>(width + 3) * height, 0xdeadbeef);
            // A pitch wider than the row: the spare pixels at the end of each row stay as they were.
            const int pitch = (width + 3) * 4;
            UiPainter::paintFelt(pixels.data(), pitch, width, height, tint);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(pixels[y * (width + 3) + x], expected(x, y, width, height, tint))
                        << width << " wide, pixel " << x << "," << y;
                // The first spare pixel is where a loop that rounds the width up to a multiple of
                // four would write.
                ASSERT_EQ(pixels[y * (width + 3) + width], 0xdeadbeefu) << width << " wide, row " << y;
            }
        }
    }
}

TEST(UiPainter, TintingMultipliesEveryChannelAsItsFormulaDoes) {
    // Every value of every channel, under tints that keep, halve, darken and clear it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    for (const SDL_Color tint :
         {SDL_Color{255, 255, 255, 255}, SDL_Color{31, 140, 82, 230}, SDL_Color{0, 1, 254, 128}}) {
        auto* pixels = static_cast<Uint32*>(surface->pixels);
        // SDL gives the pitch in bytes, while the rows are indexed here in pixels of four bytes.
        const int pitch = surface->pitch / 4;
        // Row y runs one channel from 0 to 255 and puts the opposite value in the next, so that a
        // spill between neighbours shows. In row 3 the next channel wraps round to the lowest: v =
        // 1 gives 0x010000fe.
        for (int y = 0; y < 4; ++y)
            for (Uint32 v = 0; v < 256; ++v)
                pixels[y * pitch + v] = (v << (8 * y)) | (~v & 0xffu) << (8 * ((y + 1) % 4));
        // The tint is applied in place, so the expected values need a copy of the old pixels.
        std::vector<Uint32> before(pixels, pixels + pitch * 4);
        UiPainter::multiply(*surface, tint);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 256; ++x) {
                const Uint32 p = before[y * pitch + x];
                // The division cuts off the fraction: 200 under a tint of 140 becomes 28000 / 255
                // = 109. Under a tint of 1 only 255 stays above zero.
                const Uint32 expected = (((p >> 24) & 0xff) * tint.a / 255) << 24 |
                                        (((p >> 16) & 0xff) * tint.r / 255) << 16 |
                                        (((p >> 8) & 0xff) * tint.g / 255) << 8 | ((p & 0xff) * tint.b / 255);
                ASSERT_EQ(pixels[y * pitch + x], expected) << "pixel " << x << "," << y;
            }
    }
    SDL_FreeSurface(surface);
}

// SDL's allocator: blocks of every size are usable, zeroed when asked, keep their bytes across a
// reallocation over and under the large-block size, and go back through the C library's free.
TEST(PixelMemory, BlocksOfEverySizeBehaveAsTheCLibrarysDo) {
    const std::size_t large = PixelMemory::kLargeBlock;
    // The sizes stand on both sides of the large-block limit, and the last is not a multiple of
    // it.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, large - 1, large, 5 * large + 3}) {
        auto* zeroed = static_cast<unsigned char*>(PixelMemory::allocateZeroed(size, 1));
        ASSERT_NE(zeroed, nullptr) << size;
        EXPECT_EQ(std::count(zeroed, zeroed + size, 0), static_cast<long>(size)) << size;
        // Only large blocks have to start on a huge-page boundary; smaller ones are not held to
        // it.
        if (size >= large) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(zeroed) % PixelMemory::kHugePage, 0u) << size;
        }
        // A pattern other than zero, so that a new block that is merely zeroed cannot pass for one
        // whose bytes were copied.
        std::memset(zeroed, 0x5a, size);
        // Across the large-block size both ways: the bytes kept are the ones written.
        for (const std::size_t resized : {size * 2 + large, std::size_t{16}}) {
            // Counted from the bytes written and not from the block's present size: in the second
            // round the block is larger, but what lies beyond the first size was not filled.
            const std::size_t kept = std::min(size, resized);
            auto* moved = static_cast<unsigned char*>(PixelMemory::reallocate(zeroed, resized));
            ASSERT_NE(moved, nullptr) << size << " to " << resized;
            EXPECT_EQ(std::count(moved, moved + std::min(kept, std::size_t{16}), 0x5a),
                      static_cast<long>(std::min(kept, std::size_t{16})))
                << size << " to " << resized;
            // Reallocation may move the block, so the old pointer must not be used again and the
            // next round starts from the new one.
            zeroed = moved;
        }
        std::free(zeroed);  // the C library's free takes every block
        void* plain = PixelMemory::allocate(size);
        ASSERT_NE(plain, nullptr) << size;
        std::memset(plain, 1, size);
        PixelMemory::release(plain);
    }
    // A count and size whose product does not fit is refused, not wrapped round.
    EXPECT_EQ(PixelMemory::allocateZeroed(std::numeric_limits<std::size_t>::max() / 2, 3), nullptr);
}

// One font per face, set to each size asked for, draws every text exactly as a font opened at that size.
TEST(FontSet, AFaceSetToASizeDrawsAsAFontOpenedAtThatSize) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    {
        // The inner block ends the font set's life before TTF_Quit, as SDL_ttf needs fonts closed
        // before it shuts down.
        FontSet fonts;
        const std::string text = "Rummy \u20b9 1,250.00 \u2665 Sign Up";
        // Copies four bytes for each visible pixel and leaves out the padding at the end of a row,
        // whose content is not part of the picture. A null surface gives empty text.
        const auto pixels = [](SDL_Surface* s) {
            std::string bytes;
            for (int y = 0; s && y < s->h; ++y)
                bytes.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<std::size_t>(s->w) * 4);
            return bytes;
        };
        const SDL_Color white{255, 255, 255, 255};
        for (const bool bold : {false, true}) {
            // The sizes rise and fall and come back to 24, so anything left over from an earlier
            // size would show in the pixels.
            for (const int size : {24, 61, 13, 110, 24, 7}) {
                SDL_Surface* shared = TTF_RenderUTF8_Blended(fonts.get(size, bold), text.c_str(), white);
                TTF_Font* own = TTF_OpenFont(bold ? FontSet::kBold : FontSet::kRegular, size);
                ASSERT_NE(own, nullptr) << TTF_GetError();
                SDL_Surface* fresh = TTF_RenderUTF8_Blended(own, text.c_str(), white);
                ASSERT_TRUE(shared && fresh) << size;
                EXPECT_EQ(shared->w, fresh->w) << size << (bold ? " bold" : "");
                EXPECT_EQ(shared->h, fresh->h) << size << (bold ? " bold" : "");
                // Compared as a yes or no, so a mismatch reports the size and weight and does not
                // print whole pictures as text.
                EXPECT_TRUE(pixels(shared) == pixels(fresh)) << size << (bold ? " bold" : "");
                SDL_FreeSurface(shared);
                SDL_FreeSurface(fresh);
                // Only the font opened here is closed; the other belongs to the set, which goes on
                // using it for the next size.
                TTF_CloseFont(own);
            }
        }
    }
    TTF_Quit();
}
