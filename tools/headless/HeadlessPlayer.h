#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/Engine.h"

class HeadlessPlatform;
namespace webclient {
class CurlHttp;
}

// A player without a window: the real app's screens and clients run in the engine, and the player
// fills the sign-up form and taps its button as a person would. It signs a new player up against the
// web API, waits for the lobby, and then for the room server's lobby through the room-server link; asked
// to, it then plays deals at a practice table through the table screen (TablePlayer).
class HeadlessPlayer {
public:
    struct Options {
        std::string apiUrl;
        bool joinRoomServer = true;
        double timeoutSeconds = 20;
        bool verbose = false;
        // Deals to play at a practice table after joining the lobby; 0 plays none.
        int playDeals = 0;
        int seats = 2;
    };

    HeadlessPlayer(Options options, std::ostream& out);
    ~HeadlessPlayer();
    HeadlessPlayer(const HeadlessPlayer&) = delete;
    HeadlessPlayer& operator=(const HeadlessPlayer&) = delete;

    // 0 when every step worked; the steps are printed as they happen.
    int run();

private:
    // Whether the web API answers at all, so an address without a server fails at once and says why.
    bool reachWebApi();
    bool signUp();
    bool joinLobby();
    bool playDeals();
    // Runs frames until the condition holds; false when `seconds` (default: the step timeout) pass first.
    bool until(const std::function<bool()>& condition, double seconds = 0);
    void tap(const std::string& path);
    void type(const std::string& path, const std::string& text);
    void reportNotices();

    Options options_;
    std::ostream& out_;
    std::filesystem::path folder_;
    engine::Engine engine_;
    HeadlessPlatform* platform_ = nullptr;
    webclient::CurlHttp* http_ = nullptr;
    std::size_t noticesShown_ = 0;
};
