#include "app/RummyApp.h"

#include <SDL.h>
#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "account/AccountScreens.h"
#include "account/SessionTokenStore.h"
#include "account/WebSettings.h"
#include "app/DataFolder.h"
#include "app/DesktopPlatform.h"
#include "app/FileLog.h"
#include "app/MixerAudio.h"
#include "app/SdlFrontEnd.h"
#include "app/SilentAudio.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/DataFiles.h"
#include "engine/Debug.h"
#include "engine/FilePrefs.h"
#include "engine/Node.h"
#include "lobby/HubLayout.h"
#include "lobby/LobbySettings.h"
#include "lobby/RummyLobbyLayout.h"
#include "results/ResultsLayout.h"
#include "roomclient/BeastRoomServerClient.h"
#include "wallet/WalletLayout.h"
#include "webclient/CurlHttp.h"

using engine::Debug;

namespace {

constexpr const char* kVersion = "1.0";

// The process's peak resident memory (VmHWM), for the start-up figures.
double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // A line such as "VmHWM: 51200 kB" gives 50: stod skips the leading blanks and stops at the
    // unit. Where the file cannot be opened the loop does not run and the result is 0.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace

// The order matters: the services put their files in the data folder, and configureWebSettings()
// uses platform_, which installServices() sets. A negative result from sodium_init() is a failure;
// 1 only means it was already started.
RummyApp::RummyApp(AppOptions options) : options_(std::move(options)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    dataFolder_ = DataFolder::ensure();
    installServices();
    configureWebSettings();
    registerScreens();
}

RummyApp::~RummyApp() {
    // The sound goes before the window, whose end shuts all of SDL down, and the window before the engine
    // and the services it holds.
    engine_.setAudio(std::make_unique<SilentAudio>());
    frontEnd_.reset();
}

void RummyApp::installServices() {
    engine_.setLog(std::make_unique<FileLog>(dataFolder_ / "rummy.log"));
    auto prefs = std::make_unique<engine::FilePrefs>(dataFolder_ / "prefs.json");
    // The first screen's start sets several values; they reach the disk together once its picture shows.
    prefs->holdWrites();
    prefs_ = prefs.get();
    engine_.setPrefs(std::move(prefs));
    engine_.setHttp(std::make_unique<webclient::CurlHttp>());
    auto platform = std::make_unique<DesktopPlatform>(dataFolder_, kVersion);
    platform_ = platform.get();
    engine_.setPlatform(std::move(platform));
    engine_.provide(std::make_unique<engine::DataFiles>(dataFolder_));
    engine_.setAudio(std::make_unique<SilentAudio>());
    engine_.provide(std::make_unique<SessionTokenStore>(dataFolder_));
}

void RummyApp::configureWebSettings() {
    WebSettings settings;
    settings.applyEnvironment();
    if (!options_.apiUrl.empty()) settings.pointAt(options_.apiUrl);
    settings.requireSecure();
    platform_->setLoopbackServers(AppOptions::isLoopback(settings.ApiURL));
    engine_.provide(std::make_unique<WebSettings>(settings));
    engine_.provide(std::make_unique<LobbySettings>()).applyEnvironment();
    Debug::Log("web API at " + settings.ApiURL);
}

void RummyApp::registerScreens() {
    registerAccountScreens(engine_);
    // The lobby with the wallet's panels on it.
    WalletLayout::registerScreen(engine_);
    // The table screen with the results room's panels on it.
    Pellora::ResultsLayout::registerScreen(engine_);
    HubLayout::registerScreens(engine_);
}

void RummyApp::createLongLivedObjects() {
    engine::Node& services = engine_.createRoot("Services");
    engine_.dontDestroyOnLoad(services);
    // The real room client, delivering its callbacks (and its own error lines) through the engine's
    // main-thread queue.
    roomclient::BeastRoomServerClientOptions roomOptions;
    roomOptions.log = [](const std::string& line) { Debug::Log(line); };
    RoomServerLinkLayout::build(services, std::make_unique<roomclient::BeastRoomServerClient>(
                                              engine_.mainThread().poster(), std::move(roomOptions)));
}

std::string RummyApp::firstScreen(const engine::Engine& engine) {
    return engine.hasScreen("Splash") ? "Splash" : "RummyLobby";
}

std::string RummyApp::unknownScreen(const std::string& name, const std::vector<std::string>& screens) {
    std::string text = "there is no screen named \"" + name + "\"; the screens are:";
    for (const std::string& screen : screens) text += " " + screen;
    return text;
}

int RummyApp::run() { return options_.screenshotScreen.empty() ? runWindow() : runScreenshot(); }

int RummyApp::runWindow() {
    const std::string first = options_.startScreen.empty() ? firstScreen(engine_) : options_.startScreen;
    if (!engine_.hasScreen(first)) {
        std::cerr << "rummy-app: " << unknownScreen(first, engine_.screenNames()) << "\n";
        return 2;
    }
    frontEnd_ = std::make_unique<SdlFrontEnd>(engine_, platform_);
    FrontEndOptions window;
    window.width = options_.width;
    window.height = options_.height;
    window.software = options_.software;
    frontEnd_->open(window);
    // Only the window plays sound; without a device it stays silent and says so in the log. Opening the
    // device (probing the sound servers) waits until the first picture shows.
    frontEnd_->afterFirstPicture([this] {
        prefs_->releaseWrites();
        engine_.setAudio(std::make_unique<MixerAudio>());
    });
    frontEnd_->announceFirstFrame(options_.frames > 0);
    createLongLivedObjects();
    engine_.loadScreen(first);
    const double firstFrame = frontEnd_->run(-1, options_.frames);
    Debug::Log("first frame after " + std::to_string(firstFrame) + " s");
    if (options_.frames > 0) std::cout << "peak resident " << peakResidentMegabytes() << " MB" << std::endl;
    return 0;
}

int RummyApp::runScreenshot() {
    if (!engine_.hasScreen(options_.screenshotScreen)) {
        std::cerr << "rummy-app: " << unknownScreen(options_.screenshotScreen, engine_.screenNames()) << "\n";
        return 2;
    }
    // Without a display SDL draws into memory (the offscreen driver works as well).
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    frontEnd_ = std::make_unique<SdlFrontEnd>(engine_, platform_);
    FrontEndOptions window;
    window.width = options_.width;
    window.height = options_.height;
    window.software = true;
    window.hidden = true;
    frontEnd_->open(window);
    createLongLivedObjects();
    engine_.loadScreen(options_.screenshotScreen);
    // At least one frame is drawn, however short the wait.
    frontEnd_->run(std::max(options_.screenshotAfter, 1e-6));
    prefs_->releaseWrites();
    frontEnd_->savePng(options_.screenshotOut);
    std::cout << "wrote " << options_.screenshotOut << "\n";
    return 0;
}
