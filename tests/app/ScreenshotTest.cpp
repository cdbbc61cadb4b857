/*
 * Starts the app as a child process in its screenshot mode and judges it by its exit code and the
 * PNG it writes. renderScreen prepares the environment and arguments and waits for the child;
 * examine loads the picture and measures its size and its number of colours. The build has to
 * define RUMMY_APP_PATH and RUMMY_SCREENSHOT_DIR.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs rummy-app's screenshot mode without a display, in a data folder of its own; SDL's dummy and
// offscreen video drivers both draw into memory.
int renderScreen(const std::string& screen, const fs::path& out, const std::string& size,
                 const std::string& driver = "dummy") {
    const fs::path dir = RUMMY_SCREENSHOT_DIR;
    fs::create_directories(dir / "runtime");
    // The XDG rules want the runtime folder open to its owner alone, so the mode is set outright,
    // whatever the umask or an earlier run left.
    fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // This is the child's whole environment: posix_spawn passes on just this list, so no setting
    // of the calling shell can change the picture.
    std::vector<std::string> env = {
        "SDL_VIDEODRIVER=" + driver, "SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
        // Each run its own data folder: ctest runs these cases side by side.
        "XDG_DATA_HOME=" + (dir / ("data-" + screen + "-" + size)).string(), "HOME=" + dir.string(),
        // Nothing listens here, so the screens show what they show offline.
        "RUMMY_API_URL=http://127.0.0.1:9/api/index.php"};
    std::vector<std::string> args = {RUMMY_APP_PATH, "--screenshot", screen,   "--after", "0.3",
                                     "--out",        out.string(),   "--size", size};
    // argv and envp only point into the strings of args and env, which must stay alive and
    // unchanged until the spawn. Both arrays have to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, RUMMY_APP_PATH, nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // An exit code lies between 0 and 255, so -1 stays free for a child that could not be started
    // or was ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Stays all zero when the file cannot be loaded or converted, which then fails the size checks.
struct Picture {
    int width = 0;
    int height = 0;
    std::size_t colours = 0;
};

Picture examine(const fs::path& file) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return picture;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!pixels) return picture;
    picture.width = pixels->w;
    picture.height = pixels->h;
    std::set<Uint32> seen;
    for (int y = 0; y < pixels->h; y += 2) {
        // pitch counts bytes and may include padding, so the row is found on a byte pointer before
        // the cast to 32-bit pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        // The mask drops alpha, so pixels that differ only in opacity count as one colour.
        for (int x = 0; x < pixels->w; x += 2) seen.insert(row[x] & 0xffffff);
    }
    picture.colours = seen.size();
    SDL_FreeSurface(pixels);
    return picture;
}

}  // namespace

TEST(Screenshots, EveryScreenRendersWithoutADisplay) {
    struct Case {
        std::string screen;
        std::string size;
        int width;
        int height;
        std::string driver;
    };
    for (const Case& c :
         {Case{"Splash", "1280x720", 1280, 720, "dummy"}, Case{"LoginScene", "1280x720", 1280, 720, "dummy"},
          Case{"CreateAccount", "1280x720", 1280, 720, "dummy"}, Case{"RummyLobby", "1280x720", 1280, 720, "dummy"},
          Case{"RummyLobby", "1920x1080", 1920, 1080, "offscreen"}, Case{"MainLobby", "1280x720", 1280, 720, "dummy"},
          Case{"GameScene", "1280x720", 1280, 720, "dummy"}, Case{"GameScene", "1920x1080", 1920, 1080, "offscreen"}}) {
        SCOPED_TRACE(c.screen + " " + c.size + " " + c.driver);
        const fs::path out = fs::path(RUMMY_SCREENSHOT_DIR) / (c.screen + "-" + c.size + ".png");
        // Without this, a picture left by an earlier run could be taken for the result of this
        // one.
        fs::remove(out);
        ASSERT_EQ(renderScreen(c.screen, out, c.size, c.driver), 0);
        const Picture picture = examine(out);
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        // Backgrounds, panels, buttons and anti-aliased text and cards: far more than a blank picture.
        EXPECT_GE(picture.colours, 16u);
    }
}

TEST(Screenshots, AnUnknownScreenIsRefused) {
    // Exactly 2 is expected, which tells a refusal by the app from a failed start or a crash, both
    // -1.
    EXPECT_EQ(renderScreen("NoSuchScreen", fs::path(RUMMY_SCREENSHOT_DIR) / "none.png", "1280x720"), 2);
}
