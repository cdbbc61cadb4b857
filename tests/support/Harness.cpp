#include "tests/support/Harness.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "account/SessionTokenStore.h"
#include "account/WebSettings.h"
#include "chrome/PopUpController.h"
#include "engine/MemoryPrefs.h"
#include "hand/SharedState.h"
#include "link/GameController.h"
#include "lobby/LobbySettings.h"

Harness::Harness() {
    auto platform = std::make_unique<FakePlatform>();
    auto http = std::make_unique<RecordingHttp>();
    auto audio = std::make_unique<RecordingAudio>();
    auto log = std::make_unique<RecordingLog>();
    platform_ = platform.get();
    http_ = http.get();
    audio_ = audio.get();
    log_ = log.get();
    engine_.setPrefs(std::make_unique<engine::MemoryPrefs>());
    engine_.setPlatform(std::move(platform));
    engine_.setHttp(std::move(http));
    engine_.setAudio(std::move(audio));
    engine_.setLog(std::move(log));
    auto chat = std::make_unique<RecordingRoomChat>();
    chat_ = chat.get();
    engine_.provide<RoomChat>(std::move(chat));
    engine_.provide(std::make_unique<WebSettings>());
    engine_.provide(std::make_unique<LobbySettings>());
    tokens_ = &engine_.provide(std::make_unique<SessionTokenStore>(tokenFolder_.path()));
    // Those are process-wide; every test starts from a fresh run's values.
    Pellora::SharedState::reset();
}

void Harness::registerScreen(const std::string& name, engine::Engine::ScreenBuilder builder) {
    engine_.registerScreen(name, std::move(builder));
}

void Harness::open(const std::string& name) {
    engine_.loadScreen(name);
    frame(0);
}

void Harness::frame(double dt) { engine_.frame(dt); }

void Harness::advance(double seconds, double dt) {
    const long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) engine_.frame(dt);
}

void Harness::chat(const std::string& text, const std::string& sender) {
    Pellora::GameController::chatRecived(sender, text);
}

void Harness::chat(const nlohmann::json& message, const std::string& sender) { chat(message.dump(), sender); }

engine::Node* Harness::tryNode(const std::string& path) const { return engine_.find(path); }

engine::Node& Harness::node(const std::string& path) const {
    engine::Node* found = engine_.find(path);
    if (!found) throw std::out_of_range("no node at " + path);
    return *found;
}

bool Harness::shown(const std::string& path) const {
    const engine::Node* found = tryNode(path);
    return found && found->activeInHierarchy();
}

std::string Harness::text(const std::string& path) const {
    const engine::Node& n = node(path);
    if (n.text()) return n.text()->text;
    if (n.inputField()) return n.inputField()->text;
    throw std::logic_error(path + " has no text");
}

std::string Harness::sprite(const std::string& path) const {
    const engine::Node& n = node(path);
    if (!n.image()) throw std::logic_error(path + " has no picture");
    return n.image()->sprite;
}

void Harness::tapAt(engine::Vec2 point) {
    engine_.input().pointerDown(point);
    engine_.input().pointerUp(point);
    frame(0);
}

void Harness::tap(const std::string& path) {
    const engine::Node& target = node(path);
    if (!target.activeInHierarchy()) throw std::logic_error(path + " is not shown, so it cannot be tapped");
    tapAt(target.worldRect().center());
}

void Harness::drag(const std::string& fromPath, engine::Vec2 to, int steps) {
    const engine::Vec2 from = node(fromPath).worldRect().center();
    auto& input = engine_.input();
    input.pointerDown(from);
    for (int i = 1; i <= steps; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        input.pointerMove(from + (to - from) * k);
        frame();
    }
    input.pointerUp(to);
    frame();
}

void Harness::drag(const std::string& fromPath, const std::string& toPath, int steps) {
    drag(fromPath, node(toPath).worldRect().center(), steps);
}

void Harness::type(const std::string& path, const std::string& value) {
    engine::Node& n = node(path);
    if (!n.inputField()) throw std::logic_error(path + " is not an input field");
    n.inputField()->setText(value);
    n.inputField()->endEdit();
}

void Harness::pressBack() {
    engine_.input().pressBack();
    frame();
}

std::vector<nlohmann::json> Harness::sentMessages() const {
    std::vector<nlohmann::json> out;
    for (const auto& text : chat_->sent) out.push_back(nlohmann::json::parse(text, nullptr, false));
    return out;
}

Harness::Popup Harness::popup() const {
    Popup p;
    const PopUpController* popup = PopUpController::getInstance();
    if (!popup || !popup->Panel) return p;
    p.shown = popup->Panel->activeInHierarchy();
    if (popup->title && popup->title->text()) p.title = popup->title->text()->text;
    if (popup->description && popup->description->text()) p.description = popup->description->text()->text;
    return p;
}
