// Frame times of the lobby while its table list fills from a room server holding thousands of live
// tables, drawn by the real front end with the software renderer and no display. The room client is
// scripted and answers on the next frame, so every frame carries as many answers as the list lets be in
// flight: the worst the list meets, whatever the server's allowance.
#include <benchmark/benchmark.h>

#include "link/Game.h"
#include "lobby/RoomListLayout.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/UserController.h"
#include "app/SdlFrontEnd.h"
#include "connection/RoomServerLinkLayout.h"
#include "link/GameManager.h"
#include "lobby/LobbyRoomBrowser.h"
#include "lobby/RummyLobbyLayout.h"
#include "tests/support/Harness.h"
#include "tests/support/ScriptedRoomLobby.h"

namespace {

using Clock = std::chrono::steady_clock;

// A lobby of live tables of every kind, stake and fill.
void fillLobby(ScriptedRoomLobby& lobby, int rooms) {
    struct Kind {
        int verient;
        int verientType;
    };
    const Kind kinds[] = {{1, 0}, {3, 101}, {3, 201}, {2, 2}, {2, 3}, {2, 6}};
    const char* stakes[] = {"0.1", "0.25", "0.5", "1", "5", "25", "100", "1000", "100000"};
    for (int i = 0; i < rooms; ++i) {
        const Kind kind = kinds[i % 6];
        const int seats = i % 4 == 0 ? 6 : 2;
        lobby.add(std::to_string(4000000 + i), seats,
                  ScriptedRoomLobby::table(kind.verient, kind.verientType, stakes[i % 9], i % (seats + 1)));
    }
}

struct LobbyRig {
    explicit LobbyRig(int width, int height, int rooms) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("XDG_RUNTIME_DIR", std::filesystem::temp_directory_path().c_str(), 0);
        engine::Node& records = h.engine().createRoot("Records");
        records.addChild("GameManager").addComponent<GameManager>();
        auto& user = records.addChild("UserController").addComponent<UserController>();
        user.ConnectionId = "42";
        user.Name = "Asha";
        auto owned = std::make_unique<ScriptedRoomLobby>(h.engine().mainThread().poster());
        lobby = owned.get();
        fillLobby(*lobby, rooms);
        RoomServerLinkLayout::build(records, std::move(owned));
        h.engine().dontDestroyOnLoad(records);
        h.registerScreen("RummyLobby", RummyLobbyLayout::build);
        FrontEndOptions options;
        options.width = width;
        options.height = height;
        options.software = true;
        options.hidden = true;
        front.open(options);
        h.open("RummyLobby");
        for (int i = 0; i < 10; ++i) frame();  // the lobby's texts rendered and cached
    }
    void frame() {
        front.pumpEvents();
        front.step(1.0 / 60.0);
        front.present();
    }
    // The same frame in its two halves: the engine's (network answers, the list's walk and rows) and the
    // drawing, timed apart.
    void timedFrame(double& engineMillis, double& drawMillis) {
        front.pumpEvents();
        const auto start = Clock::now();
        h.engine().frame(1.0 / 60.0);
        const auto drawn = Clock::now();
        front.draw();
        front.present();
        engineMillis = std::chrono::duration<double, std::milli>(drawn - start).count();
        drawMillis = std::chrono::duration<double, std::milli>(Clock::now() - drawn).count();
    }

    Harness h;
    SdlFrontEnd front{h.engine(), nullptr};
    ScriptedRoomLobby* lobby = nullptr;
};

// state.range(2): live-info requests in flight at once; 0 keeps the list's own pacing (a share of the
// room server's allowance a second), any other number lifts the pacing to stress the frame.
void BM_LobbyFramesWhileTheListFills(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int window = static_cast<int>(state.range(2));
    constexpr int kRooms = 2000;
    LobbyRig rig(width, height, kRooms);
    // The kind chooser's "All tables" link opens the list on its kind.
    RoomListLayout::show(rig.h.node("RummyLobby/Canvas"), Game::POINT);
    auto* browser = rig.h.node("RummyLobby/Canvas/RoomList").getComponent<Pellora::LobbyRoomBrowser>();
    if (window > 0) {
        browser->walkWindow = window;
        browser->walkBurst = window;
        browser->walkRequestsPerSecond = 1e9;
    }
    rig.h.tap("RummyLobby/Canvas/RoomList/Body/Kinds/4");

    // The panel's first picture (its texts rendered once) comes before the timing, as the lobby's own.
    for (int i = 0; i < 2; ++i) rig.frame();

    std::vector<double> whole;
    std::vector<double> engineOnly;
    std::vector<double> drawOnly;
    long frames = 0;
    long filledAt = 0;
    for (auto _ : state) {
        // The player pages through the list now and then while it fills.
        if (frames % 30 == 29) browser->scrollBy(frames % 60 == 59 ? -3 : 6);
        double engineMillis = 0;
        double drawMillis = 0;
        rig.timedFrame(engineMillis, drawMillis);
        whole.push_back(engineMillis + drawMillis);
        engineOnly.push_back(engineMillis);
        drawOnly.push_back(drawMillis);
        ++frames;
        if (filledAt == 0 && browser->knownCount() >= kRooms) filledAt = frames;
    }
    const auto report = [&](std::vector<double>& millis, const std::string& prefix) {
        std::sort(millis.begin(), millis.end());
        const auto at = [&](double q) {
            return millis[std::min(millis.size() - 1, static_cast<std::size_t>(q * millis.size()))];
        };
        state.counters[prefix + "p50_ms"] = at(0.5);
        state.counters[prefix + "p99_ms"] = at(0.99);
        state.counters[prefix + "worst_ms"] = millis.back();
    };
    report(whole, "");
    report(engineOnly, "engine_");
    report(drawOnly, "draw_");
    state.counters["frames_to_fill"] = static_cast<double>(filledAt);
    state.counters["rooms_known"] = static_cast<double>(browser->knownCount());
    state.counters["live_info_asked"] = static_cast<double>(rig.lobby->liveInfoRequests);
    state.counters["row_nodes"] =
        static_cast<double>(rig.h.node("RummyLobby/Canvas/RoomList/Body/Container").childCount());
}

}  // namespace

// 600 frames: ten seconds at 60 a second. With 64 in flight the 2,000 rooms are known in about 32 frames
// and walked again every 3 s; with the list's own pacing the walk goes on through every frame.
BENCHMARK(BM_LobbyFramesWhileTheListFills)
    ->Args({1920, 1080, 64})
    ->Args({1920, 1080, 0})
    ->Args({1280, 720, 64})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
