/*
 * Plays a script one line at a time against an engine whose services keep what they are given.
 * runLine trims a line, hands it to dump or step, turns an exception into a printed error and then
 * prints whatever the app did meanwhile. The first "ROOM_META" opens the table screen, after the
 * session and preferences it depends on have been filled in; later messages go to the open table.
 * The engine owns the services, while the replay keeps plain pointers to three of them and a
 * counter for each list it has already reported.
 */
#include "tools/table-replay/TableReplay.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "account/AccountSharedObjects.h"
#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "app/SilentAudio.h"
#include "engine/MemoryPrefs.h"
#include "engine/Node.h"
#include "hand/SharedState.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "lobby/LobbySettings.h"
#include "tools/headless/HeadlessPlatform.h"
#include "tools/table-replay/KeptLog.h"
#include "tools/table-replay/SentChat.h"
#include "tools/table-replay/TableDump.h"
#include "tools/table-replay/UnansweredHttp.h"

namespace {

constexpr const char* kTableScreen = "GameScene";
// Longer waits are a typing mistake rather than a table anyone watches; they would only spin.
constexpr double kLongestWait = 3600;

// Carriage returns are stripped as well, so a script with Windows line endings runs the same.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The first word and the rest of the line after it.
std::pair<std::string, std::string> splitWord(const std::string& text) {
    // "me 42 Ann Lee" splits into "me" and "42 Ann Lee"; splitting that rest again gives "42" and
    // "Ann Lee", so a name may contain spaces.
    const auto space = text.find_first_of(" \t");
    if (space == std::string::npos) return {text, {}};
    return {text.substr(0, space), trimmed(text.substr(space + 1))};
}

}  // namespace

TableReplay::TableReplay(std::ostream& out, std::ostream& log, Options options)
    : out_(out), log_(log), options_(options) {
    // The services go in before the records, so that anything a record asks of the engine while it
    // is created finds them in place.
    installServices();
    createRunRecords();
}

void TableReplay::installServices() {
    auto platform = std::make_unique<HeadlessPlatform>("table-replay");
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards. It
    // stays usable as long as the engine holds the service; the log and chat below follow the same
    // pattern.
    platform_ = platform.get();
    engine_.setPlatform(std::move(platform));
    auto kept = std::make_unique<KeptLog>();
    keptLog_ = kept.get();
    engine_.setLog(std::move(kept));
    engine_.setPrefs(std::make_unique<engine::MemoryPrefs>());
    engine_.setHttp(std::make_unique<UnansweredHttp>());
    engine_.setAudio(std::make_unique<SilentAudio>());
    auto chat = std::make_unique<SentChat>();
    chat_ = chat.get();
    engine_.provide<RoomChat>(std::move(chat));
    engine_.provide(std::make_unique<WebSettings>());
    engine_.provide(std::make_unique<LobbySettings>());
    Pellora::SharedState::reset();
}

// The records of the run that the lobby would have made before the table opens: the game session,
// the signed-in user, the web clients and the message popup, kept across screens.
void TableReplay::createRunRecords() {
    engine::Node& records = engine().createRoot("Records");
    AccountSharedObjects::addTo(records);
    engine().dontDestroyOnLoad(records);
    // A frame of zero seconds lets the new records run once before the first script line without
    // using up any waiting time.
    driver_.frame(0);
}

int TableReplay::run(std::istream& script) {
    std::string line;
    std::size_t number = 0;
    bool allRan = true;
    while (std::getline(script, line)) allRan = runLine(++number, line) && allRan;
    // The count starts at 1 and includes blank and comment lines, so an error's number matches the
    // line in the script. In the loop runLine stands left of &&; the other way round, one failed
    // line would stop all later ones from running.
    return allRan ? 0 : 1;
}

bool TableReplay::runLine(std::size_t number, const std::string& rawLine) {
    const std::string line = trimmed(rawLine);
    if (line.empty() || line.front() == '#') return true;
    bool ran = true;
    try {
        // dump is handled here because it needs the line number, which step does not receive.
        if (line == "dump")
            dump(number);
        else
            step(line);
    } catch (const std::exception& error) {
        out_ << "error: line " << number << ": " << error.what() << "\n";
        ran = false;
    }
    // Reporting follows a failed line too, so what the app sent before the failure is still
    // printed, and under the line that caused it.
    reportActivity();
    return ran;
}

void TableReplay::step(const std::string& line) {
    // front() relies on runLine having dropped empty lines. An array is sent this way as well, so
    // that it gets the error about JSON objects instead of "unknown step".
    if (line.front() == '{' || line.front() == '[') return serverMessage(line);
    const auto [word, arguments] = splitWord(line);
    if (word == "me") return setLocalPlayer(arguments);
    if (word == "wait") return wait(arguments);
    if (word == "tap") return tap(arguments);
    if (word == "drag") return drag(arguments);
    throw std::invalid_argument("unknown step \"" + word + "\" (steps: me, wait, tap, drag, dump, or a JSON message)");
}

void TableReplay::setLocalPlayer(const std::string& arguments) {
    const auto [id, name] = splitWord(arguments);
    if (id.empty() || name.empty()) throw std::invalid_argument("me needs a connection id and a name: me ID NAME");
    UserController* user = UserController::getInstance();
    if (!user) throw std::logic_error("the run has no user record");
    user->ConnectionId = id;
    user->Name = name;
    // The id is kept in two places, the user record and the preferences, and both must agree.
    engine().prefs().SetString(PrefKeys::ConnectionId, id);
}

void TableReplay::serverMessage(const std::string& line) {
    // The last argument turns off the parser's exceptions; bad input comes back as a discarded
    // value, and the error below can then quote the line.
    const nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
    if (message.is_discarded()) throw std::invalid_argument("not JSON: " + line);
    if (!message.is_object()) throw std::invalid_argument("a server message is a JSON object: " + line);
    // Only a message that arrives while another screen, or none, is active opens the table. The
    // same message is then also sent on as chat, so the new table receives it.
    if (MessageFields::text(message, "TAG") == "ROOM_META" && engine().activeScreen() != kTableScreen)
        openTable(message);
    // The text goes out as it was written, so the app parses what the script says, key order included.
    driver_.chat(line);
    // The app gets a frame to act on the message before the line's activity is reported, with no
    // time passing.
    driver_.frame(0);
}

void TableReplay::openTable(const nlohmann::json& roomMeta) {
    // Both checks come before the first write, so a failed opening leaves the session and
    // preferences as they were.
    if (!engine().hasScreen(kTableScreen))
        throw std::runtime_error(std::string("the table screen ") + kTableScreen + " is not in this build");
    GameManager* session = GameManager::getInstance();
    if (!session) throw std::logic_error("the run has no game session");
    // What the lobby's kind panels write before the play button opens the table: a public table.
    session->GameType = MessageFields::int32(roomMeta, "GameType");
    // The message spells its keys "Verient" and "VerientType", unlike the session's fields; the
    // strings must match the message.
    session->Varient = MessageFields::int32(roomMeta, "Verient");
    session->VarientType = MessageFields::int32(roomMeta, "VerientType");
    session->NumberofUser = MessageFields::int32(roomMeta, "Table");
    session->Price = MessageFields::amount(roomMeta, "Price");
    session->Table = TableType::None;
    session->isPreRoom = false;
    // The script plays a room that confirmed the join: a live link, so the table shows no "connecting".
    session->connectionState = RoomConnectionState::Connected;
    engine().prefs().SetInt(PrefKeys::GameType, Game::Rummy);
    engine().prefs().SetInt(PrefKeys::GameMode, Game::Public);
    // Opening comes last, so a screen that reads the session or preferences while it starts finds
    // this table's values.
    driver_.open(kTableScreen);
}

void TableReplay::wait(const std::string& arguments) {
    std::istringstream in(arguments);
    double seconds = -1;
    std::string extra;
    // Reading a further word must fail, which refuses "5 s" as well as "5 6". The finite test
    // guards the range checks, since a NaN would pass both comparisons.
    if (!(in >> seconds) || (in >> extra) || !std::isfinite(seconds) || seconds < 0 || seconds > kLongestWait)
        throw std::invalid_argument("wait needs seconds from 0 to 3600, not \"" + arguments + "\"");
    if (!viewer_) {
        driver_.advance(seconds);
        return;
    }
    // Time is rounded to whole frames, so with a viewer a wait shorter than half a frame runs
    // none.
    const long frames = std::lround(seconds / ScreenDriver::kFrame);
    for (long i = 0; i < frames; ++i) {
        driver_.frame(ScreenDriver::kFrame);
        viewer_->frameRan(ScreenDriver::kFrame);
    }
}

void TableReplay::tap(const std::string& arguments) {
    if (arguments.empty() || arguments.find_first_of(" \t") != std::string::npos)
        throw std::invalid_argument("tap needs one path: tap PATH");
    const engine::Node& target = resolve(arguments);
    if (!target.activeInHierarchy()) throw std::logic_error(arguments + " is not shown, so it cannot be tapped");
    // The driver gets the node's full path instead of the script's word, which may be a short name
    // or "card:QH".
    driver_.tap(target.path());
}

void TableReplay::drag(const std::string& arguments) {
    const auto [from, to] = splitWord(arguments);
    if (from.empty() || to.empty() || to.find_first_of(" \t") != std::string::npos)
        throw std::invalid_argument("drag needs two paths: drag FROM TO");
    const engine::Node& start = resolve(from);
    if (!start.activeInHierarchy()) throw std::logic_error(from + " is not shown, so it cannot be dragged");
    // Only the start has to be shown; the end merely has to exist, and resolve throws if it does
    // not.
    driver_.drag(start.path(), resolve(to).path());
}

// Never returns null: a name that leads nowhere throws, and runLine prints the reason. Five is the
// length of "card:", so "card:QH" looks for "QH".
const engine::Node& TableReplay::resolve(const std::string& path) {
    const engine::Node* screen = engine().screenRoot();
    const engine::Node* found = nullptr;
    if (path.rfind("card:", 0) == 0) {
        if (screen) found = TableDump::findHandCard(*screen, path.substr(5));
        if (!found) throw std::out_of_range("no shown card " + path.substr(5) + " in the hand");
        return *found;
    }
    // An exact path from a root is tried before the search through the screen, so a full path is
    // not caught by a like-named node deeper down. Without a screen only full paths work.
    found = engine().find(path);
    if (!found && screen) found = TableDump::findPath(*screen, path);
    if (!found) throw std::out_of_range("no node " + path);
    return *found;
}

void TableReplay::dump(std::size_t lineNumber) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", engine().time());
    out_ << "dump line " << lineNumber << " at " << time << " s\n";
    const engine::Node* screen = engine().screenRoot();
    // On any other screen the dump is just that screen's name, or "none", between the same opening
    // and closing lines.
    if (!screen || engine().activeScreen() != kTableScreen)
        out_ << "screen: " << (engine().activeScreen().empty() ? "none" : engine().activeScreen()) << "\n";
    else
        TableDump(*screen).write(out_);
    out_ << "end dump\n";
    // The viewer is told after the text is complete, so anything it prints comes after "end dump".
    if (viewer_) viewer_->dumped(lineNumber);
}

void TableReplay::reportActivity() {
    const auto& sent = chat_->sent;
    // Each counter remembers how much of its list is printed: with three texts kept and two
    // reported, only the third is printed. This depends on the lists only ever growing.
    for (; chatReported_ < sent.size(); ++chatReported_) out_ << "sent: " << sent[chatReported_] << "\n";
    const auto& toasts = platform_->notices;
    for (; toastsReported_ < toasts.size(); ++toastsReported_) out_ << "notice: " << toasts[toastsReported_] << "\n";
    const auto& lines = keptLog_->lines;
    if (!options_.verbose) {
        logReported_ = lines.size();
        return;
    }
    for (; logReported_ < lines.size(); ++logReported_) log_ << "log: " << lines[logReported_] << "\n";
}
