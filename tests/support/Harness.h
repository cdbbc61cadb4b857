#pragma once
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/RecordingHttp.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/RecordingRoomChat.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/screendriver/ScreenDriver.h"

class SessionTokenStore;

// Runs the real engine headless in virtual time with recording services (time, chat and input through
// ScreenDriver, which the table replay tool shares), for tests that drive the real screens: open a screen, feed room chat, advance time, tap and drag by path, then read back nodes,
// stored preferences, toasts, the message popup, chat sent and web requests posted.
//
// Every harness starts a fresh run: its engine holds its own game services (default web and lobby
// settings, a session-token store in a private temporary folder, the recording room chat), and the
// statics the game shares by name are put back to their start values.
class Harness {
public:
    struct Popup {
        bool shown = false;
        std::string title;
        std::string description;
    };

    Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    engine::Engine& engine() { return engine_; }

    // Screens.
    void registerScreen(const std::string& name, engine::Engine::ScreenBuilder builder);
    // Loads the screen and runs one frame, so its components have started.
    void open(const std::string& name);

    // Time.
    void frame(double dt = kFrame);
    void advance(double seconds, double dt = kFrame);

    // Room chat from the server, as the link hands it to the hub.
    void chat(const std::string& text, const std::string& sender = "server");
    void chat(const char* text, const std::string& sender = "server") { chat(std::string(text), sender); }
    void chat(const nlohmann::json& message, const std::string& sender = "server");

    // Nodes by path; node() throws with the path when it is missing.
    engine::Node& node(const std::string& path) const;
    engine::Node* tryNode(const std::string& path) const;
    bool shown(const std::string& path) const;
    std::string text(const std::string& path) const;
    std::string sprite(const std::string& path) const;

    // Input through the real hit test: what the player would touch at that place.
    void tap(const std::string& path);
    void tapAt(engine::Vec2 point);
    void drag(const std::string& fromPath, engine::Vec2 to, int steps = 6);
    void drag(const std::string& fromPath, const std::string& toPath, int steps = 6);
    void type(const std::string& path, const std::string& text);
    void pressBack();

    // What the app did.
    engine::Prefs& prefs() const { return engine_.prefs(); }
    FakePlatform& platform() { return *platform_; }
    RecordingHttp& http() { return *http_; }
    RecordingAudio& audio() { return *audio_; }
    RecordingLog& log() { return *log_; }
    RecordingRoomChat& room() { return *chat_; }
    SessionTokenStore& tokens() { return *tokens_; }
    const std::vector<std::string>& toasts() const { return platform_->toasts; }
    std::vector<nlohmann::json> sentMessages() const;
    Popup popup() const;

    static constexpr double kFrame = ScreenDriver::kFrame;

private:
    // Made before the engine and removed after it, so the token store never outlives its folder.
    TemporaryFolder tokenFolder_{"rummy-harness"};
    engine::Engine engine_;
    FakePlatform* platform_;
    RecordingHttp* http_;
    RecordingAudio* audio_;
    RecordingLog* log_;
    RecordingRoomChat* chat_;
    SessionTokenStore* tokens_;
    ScreenDriver driver_{engine_};
};
