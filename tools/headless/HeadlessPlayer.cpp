#include "tools/headless/HeadlessPlayer.h"

#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <optional>

#include "account/AccountScreens.h"
#include "account/SessionTokenStore.h"
#include "account/UserController.h"
#include "account/WebAnswer.h"
#include "account/WebRequests.h"
#include "account/WebSettings.h"
#include "chrome/PopUpController.h"
#include "connection/RoomServerLinkLayout.h"
#include "engine/MemoryPrefs.h"
#include "engine/Node.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "lobby/LobbySettings.h"
#include "lobby/RummyLobbyLayout.h"
#include "results/ResultsLayout.h"
#include "roomclient/BeastRoomServerClient.h"
#include "tools/headless/HeadlessPlatform.h"
#include "tools/headless/TablePlayer.h"
#include "webclient/CurlHttp.h"

namespace {

// The app's log lines, shown only when asked for (they are redacted before they get here).
class PrintedLog : public engine::Log {
public:
    // Keeps a reference to the stream, so the stream has to outlive the engine that owns this log.
    PrintedLog(std::ostream& out, bool verbose) : out_(out), verbose_(verbose) {}

protected:
    void writeLine(const std::string& line) override {
        if (verbose_) out_ << "  log: " << line << "\n";
    }

private:
    std::ostream& out_;
    bool verbose_;
};

// Accepts every sound request and plays nothing, so screens with sounds run unchanged.
class SilentAudio : public engine::Audio {
public:
    void play(const std::string&, bool) override {}
    void stop(const std::string&) override {}
    void stopAll() override {}
};

// randombytes_uniform(10) gives 0 to 9 with equal chance. It comes from libsodium, so sodium_init
// must have run first, which the constructor sees to.
std::string randomDigits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + randombytes_uniform(10)));
    return digits;
}

// Writes two hex digits for each byte, high half first: 0xAF becomes "af", and 16 bytes give 32
// characters.
std::string randomHex(int bytes) {
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < bytes; ++i) {
        const auto b = randombytes_uniform(256);
        text.push_back(hex[b >> 4]);
        text.push_back(hex[b & 15]);
    }
    return text;
}

// Words for the messages of joinLobby. Any state without a case of its own reads as "not
// connected".
const char* stateName(RoomConnectionState state) {
    switch (state) {
        case RoomConnectionState::Connected:
            return "connected";
        case RoomConnectionState::Connecting:
            return "connecting";
        case RoomConnectionState::Reconnecting:
            return "reconnecting";
        case RoomConnectionState::Recoverable:
            return "recoverable";
        case RoomConnectionState::NotRecoverable:
            return "not recoverable";
        default:
            return "not connected";
    }
}

}  // namespace

HeadlessPlayer::HeadlessPlayer(Options options, std::ostream& out) : options_(std::move(options)), out_(out) {
    // sodium_init answers 1 when the library was already started, which is fine; only a negative
    // value is a failure. It has to come before the first randomHex call further down.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    // The session of this run is kept in a private temporary folder, removed at the end.
    std::string pattern = (std::filesystem::temp_directory_path() / "rummy-headless-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the pattern is a writable string,
    // and creates the folder with access for its owner alone.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;

    engine_.setLog(std::make_unique<PrintedLog>(out_, options_.verbose));
    engine_.setPrefs(std::make_unique<engine::MemoryPrefs>());
    auto http = std::make_unique<webclient::CurlHttp>();
    // The plain pointer is taken before ownership moves to the engine. It is valid only while the
    // engine keeps this client, and until needs it to wait for network traffic.
    http_ = http.get();
    engine_.setHttp(std::move(http));
    auto platform = std::make_unique<HeadlessPlatform>(randomHex(16));
    // Kept in the same way, because the notices the app shows are read back from this platform.
    platform_ = platform.get();
    engine_.setPlatform(std::move(platform));
    engine_.setAudio(std::make_unique<SilentAudio>());
    engine_.provide(std::make_unique<SessionTokenStore>(folder_));

    auto& web = engine_.provide(std::make_unique<WebSettings>());
    // The environment is applied first, so an address given in the options overrides it.
    web.applyEnvironment();
    if (!options_.apiUrl.empty()) web.pointAt(options_.apiUrl);
    engine_.provide(std::make_unique<LobbySettings>());

    // The screens are only registered here; none is loaded until signUp asks for one.
    registerAccountScreens(engine_);
    RummyLobbyLayout::registerScreen(engine_);
    // The table screen with the results room's panels on it.
    Pellora::ResultsLayout::registerScreen(engine_);
}

HeadlessPlayer::~HeadlessPlayer() {
    // Screens and the link go first, while the services they use still exist.
    for (engine::Node* root : engine_.drawOrder()) root->destroy();
    // One frame with no time passing, run after the destroys while the engine and its services are
    // still there.
    engine_.frame(0);
    // The form of remove_all that takes an error code does not throw on a file system error, which
    // matters in a destructor. A folder that cannot be removed is left without a message.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// The heart of every wait here: tests the condition, lets the network deliver, runs one frame, and
// repeats. Zero or negative seconds mean the timeout from the options. A condition that already
// holds returns true without running a frame, and one that becomes true in the last frame still
// counts, because it is tested before the deadline. The condition is called once each round, so it
// may also do work, as playDeals uses it.
bool HeadlessPlayer::until(const std::function<bool()>& condition, double seconds) {
    if (seconds <= 0) seconds = options_.timeoutSeconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto last = std::chrono::steady_clock::now();
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        http_->wait(5);
        const auto now = std::chrono::steady_clock::now();
        // The engine is given the time really passed since the last frame, so its timers keep pace
        // with the clock however long the network wait took.
        engine_.frame(std::chrono::duration<double>(now - last).count());
        last = now;
        reportNotices();
    }
    return true;
}

// noticesShown_ remembers how far the list has been printed, so a notice appears once although
// this runs after every frame in until. It relies on the list only growing.
void HeadlessPlayer::reportNotices() {
    for (; noticesShown_ < platform_->notices.size(); ++noticesShown_)
        out_ << "  notice: " << platform_->notices[noticesShown_] << "\n";
}

// Presses and releases at the middle of the node through the engine's input, as a finger would,
// instead of calling the button's handler. A path that is not on the screen throws, since the run
// cannot sensibly go on.
void HeadlessPlayer::tap(const std::string& path) {
    engine::Node* node = engine_.find(path);
    if (!node) throw std::runtime_error("the screen has no " + path);
    const engine::Vec2 centre = node->worldRect().center();
    engine_.input().pointerDown(centre);
    engine_.input().pointerUp(centre);
    engine_.frame(0);
}

// Sets the text straight on the field and then ends the edit, as when a player leaves the field.
// No key presses are imitated.
void HeadlessPlayer::type(const std::string& path, const std::string& text) {
    engine::Node* node = engine_.find(path);
    if (!node || !node->inputField()) throw std::runtime_error("the screen has no field " + path);
    node->inputField()->setText(text);
    node->inputField()->endEdit();
}

// Tells apart three failures before anything is signed up: no answer in time, no connection, and
// an answer from something that is not our web API. Each gets its own advice.
bool HeadlessPlayer::reachWebApi() {
    const std::string url = engine_.service<WebSettings>().ApiURL;
    // A form without an operation: our web API answers it with its JSON envelope and changes nothing.
    std::optional<engine::HttpResponse> response;
    // The completion writes into a local variable, so the request must be finished or cancelled
    // before this method returns.
    const engine::HttpHandle probe = engine_.http().post(WebRequests::apiRequest(engine_, {}),
                                                         [&response](const engine::HttpResponse& r) { response = r; });
    until([&response] { return response.has_value(); });
    const char* whatToDo =
        "Is the server running? Start it with ./play, or pass --api with the address of a "
        "running web API server (http://HOST:PORT).";
    if (!response) {
        engine_.http().cancel(probe);  // its completion refers to this frame
        out_ << "the web API at " << url << " did not answer within " << options_.timeoutSeconds << " s. " << whatToDo
             << "\n";
        return false;
    }
    if (!response->completed) {
        out_ << "cannot reach the web API at " << url << " (" << response->error << "). " << whatToDo << "\n";
        return false;
    }
    // The body decides, not the status alone: apart from 404, any status passes if WebAnswer can
    // parse the body.
    if (response->status == 404 || !WebAnswer::parse(response->body)) {
        out_ << url << " answered HTTP " << response->status << ", but not as our web API. Pass --api with the "
             << "web API server's address (http://HOST:PORT, as ./play prints it).\n";
        return false;
    }
    return true;
}

bool HeadlessPlayer::signUp() {
    // Built by appending: GCC 12 at -O3 warns falsely about `"literal" + std::string`.
    std::string number(1, '9');
    // Ten digits in all, a 9 and nine random ones, so that repeated runs are unlikely to meet an
    // account that exists already.
    number += randomDigits(9);
    std::string name = "Player ";
    // Takes the number from position 6 on, its last four digits: one ending in 2345 gives "Player
    // 2345".
    name.append(number, 6, std::string::npos);
    std::string email = "player";
    email += number;
    email += "@example.com";
    std::string password = "pw-1";  // a letter and a digit, whatever the random part is
    password += randomHex(8);
    out_ << "web API: " << engine_.service<WebSettings>().ApiURL << "\n";
    out_ << "signing up " << name << " (mobile " << number << ", " << email << ") on the CreateAccount screen\n";

    engine_.loadScreen("CreateAccount");
    // Runs a frame before the fields are looked up, because type and tap throw if a path is not
    // there yet.
    engine_.frame(0);
    const std::string form = "CreateAccount/Canvas/";
    type(form + "PlayerName", name);
    type(form + "MobileHolder/Mobile", number);
    type(form + "Email", email);
    type(form + "Password", password);
    type(form + "ConfPassword", password);
    tap(form + "TermsToggle");
    tap(form + "CreateBtn");

    // A refusal comes as the message popup, a failed request as a notice: either ends the wait.
    const std::size_t noticesBefore = platform_->notices.size();
    // Answers the popup while its panel is showing and null otherwise. It is looked up anew on
    // each call, first to end the wait and later to fetch the text.
    const auto refusal = [] {
        const PopUpController* popup = PopUpController::getInstance();
        return popup && popup->Panel && popup->Panel->activeInHierarchy() ? popup : nullptr;
    };
    until([&] {
        return engine_.activeScreen() == "RummyLobby" || refusal() || platform_->notices.size() > noticesBefore;
    });
    // The active screen is asked again because the wait also ends on a refusal. The reason printed
    // is the popup's text if it has one, else the newest notice, else the timeout.
    if (engine_.activeScreen() != "RummyLobby") {
        out_ << "sign-up did not reach the lobby";
        if (const PopUpController* popup = refusal(); popup && popup->description && popup->description->text())
            out_ << ": the sign-up screen says \"" << popup->description->text()->text << "\"\n";
        else if (platform_->notices.size() > noticesBefore)
            out_ << ": " << platform_->notices.back() << "\n";
        else
            out_ << " within " << options_.timeoutSeconds << " s\n";
        return false;
    }
    // Only whether a session token was kept is printed, not the token itself.
    const UserController* user = UserController::getInstance();
    out_ << "signed up: user id " << (user ? user->ConnectionId : "?")
         << ", session kept: " << (SessionTokenStore::tokenIn(engine_).empty() ? "no" : "yes") << "\n";
    out_ << "in the lobby RummyLobby\n";
    return true;
}

bool HeadlessPlayer::joinLobby() {
    bool joined = false;
    bool lost = false;
    // The callbacks write to the two flags above. The subscriptions are declared after the flags,
    // so they are destroyed before them.
    auto joining = ListnerDelegate::onLobbyJoin.subscribe([&joined] { joined = true; });
    auto losing = ListnerDelegate::onInternetDisconnected.subscribe([&lost] { lost = true; });
    const GameManager* session = GameManager::getInstance();
    until([&] { return joined || lost; });
    // Joining counts even if the connection was lost in the same round. Otherwise the message
    // separates a dropped connection from plain silence.
    if (!joined) {
        const std::string where = session ? session->ipAddress + ":" + std::to_string(session->port) : "?";
        const std::string link = session ? stateName(session->connectionState) : "missing";
        if (lost)
            out_ << "the room server refused or dropped the connection (" << where << ", link " << link << ").";
        else
            out_ << "the room server's lobby was not joined within " << options_.timeoutSeconds << " s (" << where
                 << ", link " << link << ").";
        out_ << " Is the room server running? The web API's room_host, room_port and room_api_key must name it "
             << "(./play sets them).\n";
        return false;
    }
    out_ << "room server " << session->ipAddress << ":" << session->port << ": " << stateName(session->connectionState)
         << ", joined its lobby\n";
    return true;
}

bool HeadlessPlayer::playDeals() {
    TablePlayer::Options table;
    table.deals = options_.playDeals;
    table.seats = options_.seats;
    // The ordinary timeout becomes the longest silence the table player is told to accept.
    table.quietSeconds = options_.timeoutSeconds;
    table.verbose = options_.verbose;
    TablePlayer player(engine_, out_, table);
    player.start();
    // The table's own watchdog bounds each wait; this bound only stops a table that talks without end.
    const double limit = options_.timeoutSeconds * 30 * options_.playDeals;
    // The condition drives the game: each round takes one step for the player before the network
    // and the engine get their turn.
    const bool ended = until(
        [&player] {
            player.step();
            return player.finished() || player.failed();
        },
        limit);
    // Tested before ended, because a failed game also makes the condition true and until then
    // reports success.
    if (player.failed()) {
        out_ << "the game stopped after " << player.dealsDone() << " deal(s): " << player.failure() << "\n";
        return false;
    }
    if (!ended) {
        out_ << options_.playDeals << " deal(s) did not finish within " << limit << " s\n";
        return false;
    }
    out_ << "played " << player.dealsDone() << " deal(s)\n";
    player.leave();
    // Leaving is a courtesy to the table: a slow answer does not fail the run.
    const bool left = until([this] { return engine_.activeScreen() == "RummyLobby"; }, 3);
    out_ << (left ? "left the table, back in the lobby\n" : "asked to leave the table\n");
    return true;
}

// Answers the exit status: 0 when each step asked for worked, 1 at the first that failed. The
// reason has been printed by then, but an exception from tap or type is not caught here.
int HeadlessPlayer::run() {
    if (options_.joinRoomServer) {
        engine::Node& services = engine_.createRoot("Services");
        // signUp loads another screen, and the room link under this root has to survive that.
        engine_.dontDestroyOnLoad(services);
        // The real room client, delivering its callbacks through the engine's main-thread queue.
        RoomServerLinkLayout::build(services,
                                    std::make_unique<roomclient::BeastRoomServerClient>(engine_.mainThread().poster()));
        // A few fixed steps first, as the app's start-up frames give: the link sees the device's network
        // before anyone signs in. (Seeing it only after connecting would count as a broken network.)
        for (int i = 0; i < 5; ++i) engine_.frame(engine::Engine::kFixedStep);
    }
    // The order matters: the probe explains a missing server before the form is filled in, and
    // joining needs the player signed up. Deals are played only when the room server was joined as
    // well.
    if (!reachWebApi() || !signUp()) return 1;
    if (options_.joinRoomServer && !joinLobby()) return 1;
    if (options_.joinRoomServer && options_.playDeals > 0 && !playDeals()) return 1;
    out_ << "done\n";
    return 0;
}
