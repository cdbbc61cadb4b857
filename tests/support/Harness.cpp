/*
 * Builds an engine around recording fakes and turns the steps of a test into calls on it. The
 * constructor hands each fake to the engine and keeps a plain pointer, through which a test later
 * reads what the app did. Opening, frames, taps and drags go through the driver, while text entry
 * and the back key act on the engine's own objects. The read-back methods look at the state of the
 * moment, so a test has to run the frames it needs first.
 */
#include "tests/support/Harness.h"

#include <cstdlib>
#include <stdexcept>

#include "account/SessionTokenStore.h"
#include "account/WebSettings.h"
#include "chrome/PopUpController.h"
#include "engine/MemoryPrefs.h"
#include "hand/SharedState.h"
#include "lobby/LobbySettings.h"

Harness::Harness() {
    auto platform = std::make_unique<FakePlatform>();
    auto http = std::make_unique<RecordingHttp>();
    auto audio = std::make_unique<RecordingAudio>();
    auto log = std::make_unique<RecordingLog>();
    // Taken before the moves below, because each unique_ptr is empty after its move. The engine
    // owns the fakes, so these pointers are good only while engine_ lives.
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
    // provide() gives back a reference to the service, so this pointer can be taken after the
    // move.
    tokens_ = &engine_.provide(std::make_unique<SessionTokenStore>(tokenFolder_.path()));
    // Those are process-wide; every test starts from a fresh run's values.
    Pellora::SharedState::reset();
}

void Harness::registerScreen(const std::string& name, engine::Engine::ScreenBuilder builder) {
    engine_.registerScreen(name, std::move(builder));
}

void Harness::open(const std::string& name) { driver_.open(name); }
void Harness::frame(double dt) { driver_.frame(dt); }
void Harness::advance(double seconds, double dt) { driver_.advance(seconds, dt); }
void Harness::chat(const std::string& text, const std::string& sender) { driver_.chat(text, sender); }
void Harness::chat(const nlohmann::json& message, const std::string& sender) { chat(message.dump(), sender); }
engine::Node* Harness::tryNode(const std::string& path) const { return driver_.tryNode(path); }
engine::Node& Harness::node(const std::string& path) const { return driver_.node(path); }

// A missing node counts as not shown instead of throwing, so a test can ask about something a
// screen has not built.
bool Harness::shown(const std::string& path) const {
    const engine::Node* found = tryNode(path);
    return found && found->activeInHierarchy();
}

std::string Harness::text(const std::string& path) const {
    const engine::Node& n = node(path);
    // A label comes before an input field when a node has both. A node with neither throws, so a
    // wrong path cannot pass for empty text.
    if (n.text()) return n.text()->text;
    if (n.inputField()) return n.inputField()->text;
    throw std::logic_error(path + " has no text");
}

std::string Harness::sprite(const std::string& path) const {
    const engine::Node& n = node(path);
    if (!n.image()) throw std::logic_error(path + " has no picture");
    return n.image()->sprite;
}

void Harness::tapAt(engine::Vec2 point) { driver_.tapAt(point); }
void Harness::tap(const std::string& path) { driver_.tap(path); }
void Harness::drag(const std::string& fromPath, engine::Vec2 to, int steps) { driver_.drag(fromPath, to, steps); }
void Harness::drag(const std::string& fromPath, const std::string& toPath, int steps) {
    driver_.drag(fromPath, toPath, steps);
}

void Harness::type(const std::string& path, const std::string& value) {
    engine::Node& n = node(path);
    if (!n.inputField()) throw std::logic_error(path + " is not an input field");
    // The value goes straight into the field, not through a tap. The edit ends after the text is
    // set, so whatever handles the end finds the new value.
    n.inputField()->setText(value);
    n.inputField()->endEdit();
}

void Harness::pressBack() {
    engine_.input().pressBack();
    frame();
}

std::vector<nlohmann::json> Harness::sentMessages() const {
    std::vector<nlohmann::json> out;
    // The false turns parse exceptions off: a text that is not JSON becomes a discarded value, and
    // entry i here still belongs to chat_->sent[i].
    for (const auto& text : chat_->sent) out.push_back(nlohmann::json::parse(text, nullptr, false));
    return out;
}

Harness::Popup Harness::popup() const {
    Popup p;
    const PopUpController* popup = PopUpController::getInstance();
    // Without a controller or panel the result is the default: not shown, empty texts. Below, the
    // texts are copied from a hidden panel too, so look at shown before trusting them to be on
    // screen.
    if (!popup || !popup->Panel) return p;
    p.shown = popup->Panel->activeInHierarchy();
    if (popup->title && popup->title->text()) p.title = popup->title->text()->text;
    if (popup->description && popup->description->text()) p.description = popup->description->text()->text;
    return p;
}
