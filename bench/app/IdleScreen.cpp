// bench_app_idle_screen SCREEN SECONDS [--without-search]: the real front end running the real lobby ("RummyLobby") or the
// table in the middle of a deal ("GameScene") in a shown window, with nobody touching it, for SECONDS of
// wall time; prints the share of one core the process used meanwhile. Run it with SDL_VIDEODRIVER=dummy
// for no display, or inside Xvfb (SDL_VIDEODRIVER=x11) for a real window.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/SdlFrontEnd.h"
#include "bench/app/TableMidDeal.h"
#include "engine/Node.h"
#include "lobby/RummyLobbyLayout.h"
#include "tests/support/Harness.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string screen = argc > 1 ? argv[1] : "RummyLobby";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    const bool withoutSearch = argc > 3 && std::string(argv[3]) == "--without-search";
    setenv("XDG_RUNTIME_DIR", std::filesystem::temp_directory_path().c_str(), 0);
    Harness h;
    if (screen == TableMidDeal::kScreen)
        TableMidDeal::prepare(h);
    else
        h.registerScreen(screen, RummyLobbyLayout::build);
    SdlFrontEnd front{h.engine(), nullptr};
    FrontEndOptions options;
    options.software = std::getenv("IDLE_SOFTWARE") != nullptr;
    front.open(options);
    h.open(screen);
    if (screen == TableMidDeal::kScreen) TableMidDeal::deal(h);
    // The rig's join confirmation already hands the table search over to the joined table;
    // --without-search also takes the search panel out of the tree (a check that it costs nothing).
    if (withoutSearch) h.node("GameScene/Canvas/CreateRoom").setActive(false);
    // A table hears the room server's keep-alive every few seconds; without it the table would take the
    // link for lost and put up its connection notice in the middle of the measurement.
    if (screen == TableMidDeal::kScreen)
        h.engine().scheduler().invokeRepeating(&h, "keepAlive", TableMidDeal::kKeepAliveSeconds,
                                               TableMidDeal::kKeepAliveSeconds,
                                               [&h] { h.chat(TableMidDeal::keepAlive()); });
    // Settle first (pictures and texts loaded), then measure.
    front.run(h.engine().time() + 2);
    const double cpuBefore = cpuSeconds();
    const long framesBefore = h.engine().frameCount();
    const long picturesBefore = front.picturesDrawn();
    front.run(h.engine().time() + seconds);
    const double used = cpuSeconds() - cpuBefore;
    std::printf("%s idle for %.0f s: %.2f %% of a core, %ld frames, %ld pictures\n", screen.c_str(), seconds,
                100 * used / seconds, h.engine().frameCount() - framesBefore, front.picturesDrawn() - picturesBefore);
    return 0;
}
