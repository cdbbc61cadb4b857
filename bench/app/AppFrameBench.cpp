// Frame cost of the app's drawing next to a bare SDL2 program doing the least of the same, with the
// software renderer and no display (SDL's offscreen driver), and the start-up of the real executable
// next to an empty SDL2 window program.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/NodeRenderer.h"
#include "app/SdlFrontEnd.h"
#include "app/TextCache.h"
#include "bench/app/TableLikeScreen.h"
#include "bench/app/TableMidDeal.h"
#include "lobby/RummyLobbyLayout.h"
#include "tests/support/Harness.h"
#include "tests/support/TemporaryFolder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// SDL's dummy video driver: frames in memory, no display, no EGL (see BM_LaunchBareWindow/offscreen).
void headless() {
    // The final 0 keeps a value that is already set, so another driver can be chosen from outside.
    // This has to run before SDL starts its video part.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("XDG_RUNTIME_DIR", std::filesystem::temp_directory_path().c_str(), 0);
}

// The second number in statm is the resident size in pages, so it is multiplied by the page size:
// 25,600 pages of 4,096 bytes are 100 MB. If the file cannot be read, the result is 0.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Sorts the caller's samples in place, so their time order is lost afterwards.
void reportTimes(benchmark::State& state, std::vector<double>& millis) {
    if (millis.empty()) return;
    std::sort(millis.begin(), millis.end());
    auto at = [&](double q) {
        // The index is q * n rounded down: with 50 frames, p50 is index 25 and p99 is index 49.
        // The min keeps it inside the vector even for q = 1.
        return millis[std::min(millis.size() - 1, static_cast<std::size_t>(q * millis.size()))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
}

// The real front end drawing a screen of the real engine.
class AppRig {
public:
    // The order matters: the screen is registered before it is opened by name, the front end is
    // open before the screen is, and the deal's messages are sent once the game screen exists.
    AppRig(int width, int height, const std::string& screen) {
        headless();
        if (screen == "RummyLobby")
            h.registerScreen(screen, RummyLobbyLayout::build);
        else if (screen == TableMidDeal::kScreen)
            TableMidDeal::prepare(h);
        else
            h.registerScreen(screen, TableLikeScreen::build);
        FrontEndOptions options;
        options.width = width;
        options.height = height;
        options.software = true;
        options.hidden = true;
        front.open(options);
        h.open(screen);
        if (screen == TableMidDeal::kScreen) TableMidDeal::deal(h);
        for (int i = 0; i < 10; ++i) frame();  // texts rendered and cached
    }
    void frame() {
        front.pumpEvents();
        // Each frame advances the engine by a fixed sixtieth of a second, however long drawing
        // took, so animations follow the same course on a slow and a fast machine.
        front.step(1.0 / 60.0);
        front.present();
    }
    long quads() { return front.nodeRenderer().quadsDrawn(); }
    double pixels() { return front.nodeRenderer().pixelsCovered(); }

    // Must stay declared before front, which is constructed from this harness's engine and is
    // therefore also destroyed first.
    Harness h;
    SdlFrontEnd front{h.engine(), nullptr};
};

void runAppFrames(benchmark::State& state, const std::string& screen) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    AppRig rig(width, height, screen);
    const bool table = screen == TableMidDeal::kScreen;
    // The turn clock ticks once a second, as the server sends it; the texts come before the timing.
    std::vector<std::string> ticks;
    for (int left = 30; left > 0; --left) ticks.push_back(TableMidDeal::tick(left));
    long frames = 0;
    std::vector<double> millis;
    for (auto _ : state) {
        // Sixty frames make one second of engine time, so a tick goes out every 60th frame: frame
        // 0 sends 30, frame 60 sends 29, and frame 1800 starts again at 30. Other screens get
        // none.
        const std::string* tick = table && frames % 60 == 0 ? &ticks[(frames / 60) % ticks.size()] : nullptr;
        ++frames;
        const auto start = Clock::now();
        // Handling the message lies inside the timed part, so one frame in sixty also carries the
        // cost of the clock change.
        if (tick) rig.h.chat(*tick);
        rig.frame();
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    reportTimes(state, millis);
    state.counters["quads"] = static_cast<double>(rig.quads());
    // Covered pixels in units of the whole window: at 1280 by 720, which is 921,600 pixels, a
    // value of 2.0 stands for 1,843,200 covered pixels.
    state.counters["cover_screens"] = rig.pixels() / (static_cast<double>(width) * height);
    state.counters["text_textures"] = static_cast<double>(rig.front.texts().size());
    state.counters["rss_MB"] = residentMegabytes();
}

void BM_AppLobbyFrame(benchmark::State& state) { runAppFrames(state, "RummyLobby"); }
void BM_AppTableFrame(benchmark::State& state) { runAppFrames(state, "TableLike"); }
void BM_AppGameSceneMidDeal(benchmark::State& state) { runAppFrames(state, TableMidDeal::kScreen); }

// The bare program: one window, one texture, the same number of quads covering the same area, or
// (with zero quads) only a cleared picture.
void runBareFrames(benchmark::State& state, const std::string& likeScreen) {
    headless();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    long quads = 0;
    double pixels = 0;
    if (!likeScreen.empty()) {
        // The rig only supplies the quad count and the covered area. Its block ends before the
        // bare program sets SDL up, so the app's window and renderer are gone by then.
        AppRig rig(width, height, likeScreen);
        quads = rig.quads();
        pixels = rig.pixels();
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // One texture of exactly the quads' size, so every copy is unscaled: the least the renderer can do.
    const int side = quads > 0 ? std::max(1, static_cast<int>(std::lround(std::sqrt(pixels / quads / 1.4)))) : 1;
    const int tall = std::max(1, static_cast<int>(std::lround(side * 1.4)));
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, tall);
    std::vector<Uint32> white(static_cast<std::size_t>(side) * tall, 0xffffffff);
    // The row length is four bytes per pixel, as ARGB8888 requires.
    SDL_UpdateTexture(texture, nullptr, white.data(), side * 4);
    // Alpha blending is requested although the texture is fully opaque, so the copies are not
    // plain overwrites.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::vector<double> millis;
    for (auto _ : state) {
        const auto start = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (long i = 0; i < quads; ++i) {
            // The multipliers scatter the quads, and the remainder keeps each one fully inside the
            // window: with a width of 1280 and a side of 100, quad 13 lands at x = 1261 % 1180 =
            // 81. The max prevents a remainder by zero when a quad is as wide or tall as the
            // window.
            const SDL_Rect box{static_cast<int>((i * 97) % std::max(1, width - side)),
                               static_cast<int>((i * 53) % std::max(1, height - tall)), side, tall};
            SDL_RenderCopy(renderer, texture, nullptr, &box);
        }
        SDL_RenderPresent(renderer);
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    reportTimes(state, millis);
    state.counters["quads"] = static_cast<double>(quads);
    // Released in reverse order of creation, as the texture belongs to the renderer and the
    // renderer to the window.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

void BM_BareEmptyFrame(benchmark::State& state) { runBareFrames(state, ""); }
void BM_BareLobbyQuads(benchmark::State& state) { runBareFrames(state, "RummyLobby"); }
void BM_BareTableQuads(benchmark::State& state) { runBareFrames(state, "TableLike"); }
void BM_BareGameSceneQuads(benchmark::State& state) { runBareFrames(state, TableMidDeal::kScreen); }

// Launch to exit after the first picture, and launch to the moment the child says it presented its
// first picture. The child reports its own peak resident memory (a spawned child's rusage would
// include the benchmark's own pages from before exec).
double numberAfter(const std::string& text, const std::string& label) {
    // A missing label gives 0. Otherwise atof reads up to the first character that is not part of
    // the number, so "peak resident 85.5 MB" gives 85.5.
    const auto at = text.find(label);
    if (at == std::string::npos) return 0;
    return std::atof(text.c_str() + at + label.size());
}

void runProgram(benchmark::State& state, std::vector<std::string> args, const std::string& driver = "dummy") {
    const TemporaryFolder temporary("rummy-bench");
    const std::filesystem::path& data = temporary.path();
    // This is the child's entire environment; nothing is inherited from the benchmark. Home and
    // data folder point to the temporary folder, which all iterations share, and the API address
    // is on loopback.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=" + driver, "XDG_DATA_HOME=" + data.string(),
                                    "XDG_RUNTIME_DIR=" + std::filesystem::temp_directory_path().string(),
                                    "HOME=" + data.string(), "RUMMY_API_URL=http://127.0.0.1:9/api/index.php"};
    // The pointers refer to the strings in args and env, which must stay unchanged while the
    // arrays are in use. posix_spawn needs a null pointer at the end of both.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    double peakMegabytes = 0;
    double firstFrame = 0;
    int runs = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, and the child closes the
        // read end, which only the parent uses.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const auto start = Clock::now();
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its own copy of the write end; otherwise the read loop would
        // never see the end of the output, even after the child has exited.
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            state.SkipWithError("cannot start the program");
            break;
        }
        std::string printed;
        char buffer[512];
        double firstFrameSeen = 0;
        // Reads until the child's output is closed, which also keeps a talkative child from
        // blocking on a full pipe.
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
            printed.append(buffer, static_cast<std::size_t>(n));
            // Searches all the text so far, because one read may end in the middle of the marker.
            // Only the first sighting sets the time; if the marker never comes, it stays 0.
            if (firstFrameSeen == 0 && printed.find("first frame") != std::string::npos)
                firstFrameSeen = std::chrono::duration<double>(Clock::now() - start).count();
        }
        close(out[0]);
        int status = 0;
        // Collects the exit status so that no zombie process remains, and lets the time below
        // include the child's shutdown.
        waitpid(child, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        // Memory is reported as the highest value of all runs, whereas the first-frame times are
        // added up and averaged at the end.
        peakMegabytes = std::max(peakMegabytes, numberAfter(printed, "peak resident "));
        firstFrame += firstFrameSeen;
        // Failed runs leave the loop earlier, so the average divides by successful runs only.
        ++runs;
    }
    state.counters["peak_rss_MB"] = peakMegabytes;
    // Iteration time is launch to exit; this is launch to the first picture on screen.
    if (runs > 0) state.counters["launch_to_first_frame_ms"] = firstFrame * 1000 / runs;
}

// RUMMY_BENCH_APP names another build of the app to start instead (an older one, for before and after
// figures taken in the same run).
std::string appPath() {
    const char* other = std::getenv("RUMMY_BENCH_APP");
    return other && *other ? other : RUMMY_APP_PATH;
}

void BM_LaunchAppToFirstFrame(benchmark::State& state) {
    runProgram(state, {appPath(), "--frames", "1", "--software"});
}
void BM_LaunchBareWindow(benchmark::State& state) { runProgram(state, {RUMMY_BARE_WINDOW_PATH}); }
// The same two under SDL's offscreen driver.
void BM_LaunchAppToFirstFrameOffscreen(benchmark::State& state) {
    runProgram(state, {appPath(), "--frames", "1", "--software"}, "offscreen");
}
void BM_LaunchBareWindowOffscreen(benchmark::State& state) { runProgram(state, {RUMMY_BARE_WINDOW_PATH}, "offscreen"); }

// The two arguments arrive as state.range(0) for the width and state.range(1) for the height.
void sizes(benchmark::internal::Benchmark* b) {
    b->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
}

}  // namespace

// Each app screen is registered next to its bare counterpart, so the two results can be read side
// by side.
BENCHMARK(BM_AppLobbyFrame)->Apply(sizes);
BENCHMARK(BM_BareLobbyQuads)->Apply(sizes);
BENCHMARK(BM_AppTableFrame)->Apply(sizes);
BENCHMARK(BM_BareTableQuads)->Apply(sizes);
BENCHMARK(BM_AppGameSceneMidDeal)->Apply(sizes);
BENCHMARK(BM_BareGameSceneQuads)->Apply(sizes);
BENCHMARK(BM_BareEmptyFrame)->Apply(sizes);
// Manual time is used because the work happens in a child process, whose cost the benchmark's own
// CPU time would miss.
BENCHMARK(BM_LaunchAppToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LaunchBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LaunchAppToFirstFrameOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaunchBareWindowOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
