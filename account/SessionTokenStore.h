#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

// Keeps the signed-in player's session token, the proof of identity the web API issues at log-in and
// sign-up and the room server accepts as authentication data. It lives in its own file readable by the
// user only (mode 0600, in a folder of mode 0700), written to a temporary file and renamed over the old
// one, and never in the stored preferences or a log line.
//
// The store of a run is a service of its engine, given by whoever puts the run together (the app, the
// headless player, the test harness); requests read the token through tokenIn().
class SessionTokenStore {
public:
    static constexpr const char* kFileName = "session-token";
    static constexpr std::size_t kMaxTokenBytes = 4096;

    // The token file inside this folder; the folder is created when the first token is saved.
    explicit SessionTokenStore(std::filesystem::path folder);
    // The app's data folder: $XDG_DATA_HOME/rummy, else $HOME/.local/share/rummy, else ./rummy-data.
    static std::filesystem::path defaultFolder();

    const std::string& token() const { return token_; }
    // Replaces the kept token. A token that is empty, too long or holds characters other than printable
    // ASCII is refused (false) and the old one is kept.
    bool save(std::string_view token);
    // Forgets the token and removes its file.
    void clear();
    const std::filesystem::path& file() const { return file_; }

    // The engine's store's token; empty when signed out or when the engine has no store.
    static std::string tokenIn(const engine::Engine& engine);
    // Through the engine's store; without one the token is not kept (and that is logged).
    // False when the token was not kept.
    static bool remember(engine::Engine& engine, std::string_view token);
    static void forget(engine::Engine& engine);

    static bool acceptable(std::string_view token);

private:
    void load();

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::string token_;
};
