#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "engine/Engine.h"

class DesktopPlatform;
namespace engine {
class FilePrefs;
}
class SdlFrontEnd;

// The app put together: the engine with the real services (preferences, log and device id in the
// data folder, libcurl, the desktop platform, the mixer's sound in the window) and the game's own (the web and lobby
// settings, the session-token store), the room-server link, every screen, and the window that runs it
// all.
class RummyApp {
public:
    explicit RummyApp(AppOptions options);
    ~RummyApp();
    RummyApp(const RummyApp&) = delete;
    RummyApp& operator=(const RummyApp&) = delete;

    // Runs the window until it closes, or renders the screenshot; returns the exit status.
    int run();

    // The first screen: the start screen when the account screens are built in, else the lobby.
    static std::string firstScreen(const engine::Engine& engine);
    // What --screenshot says for a name that is not registered: the name, and the names there are.
    static std::string unknownScreen(const std::string& name, const std::vector<std::string>& screens);

private:
    void installServices();
    void configureWebSettings();
    void createLongLivedObjects();
    void registerScreens();
    int runWindow();
    int runScreenshot();

    AppOptions options_;
    std::filesystem::path dataFolder_;
    engine::Engine engine_;
    DesktopPlatform* platform_ = nullptr;
    engine::FilePrefs* prefs_ = nullptr;
    std::unique_ptr<SdlFrontEnd> frontEnd_;
};
