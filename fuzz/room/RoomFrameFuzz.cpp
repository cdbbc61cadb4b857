// Drives the room service through its public interface (onOpen, onFrame, onClosed, tick) with scripts of
// several connections, so that fuzzing gets past authentication into the lobby, the rooms, resumed
// sessions and the rate limit: whatever the script, the service must answer or ignore it without crashing.
//
// An input is lines, each one of:
//   N>frame      connection N (0 to 3) sends the frame
//   N*K>frame    connection N sends the frame K times in a row (a burst past the rate limit)
//   N~           connection N breaks; a fresh one opens in its place (its user may resume)
//   +S           the clock moves S seconds and the service ticks
//   anything     the line goes as a frame from connection 0 and from one that never authenticates
// In frames, $USER, $TOKEN and $KEY stand for connection N's user, a token signed for that user and the
// application key; $SESSION for the last session id the server gave that user; $ROOM for the last room
// id any answer or push named. Tokens cannot be guessed, so this is how a script authenticates.
#include "server/auth/SessionToken.h"
#include "server/room/RoomService.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace roomserver;
using nlohmann::json;

const std::string kSecret = "fuzz-room-secret-8f3a1c9e5b7d2046aa";
const std::string kAppKey = "fuzz-app-key";
constexpr std::size_t kConnections = 4;
constexpr std::size_t kMaxLines = 256;
constexpr long kMaxRepeats = 64;
constexpr long kMaxSecondsPerStep = 1000;

// What the script's placeholders stand for, learnt from what the server sends.
struct Learnt {
    std::array<std::string, kConnections> sessions{"0", "0", "0", "0"};
    std::string room = "0";
};

class ScriptPeer final : public Peer {
public:
    ScriptPeer(Learnt& learnt, std::size_t user) : learnt_(learnt), user_(user) {}
    void send(Frame frame) override { learn(*frame); }
    void close() override {}

private:
    void learn(const std::string& text) {
        // Answers and lobby pushes name sessions and rooms; the table's chat, most of what is sent, does not.
        if (text.find("\"result\"") == std::string::npos && text.find("roomCreated") == std::string::npos) return;
        const json frame = json::parse(text, nullptr, false);
        if (!frame.is_object()) return;
        if (auto session = frame.find("session"); session != frame.end() && session->is_number_integer())
            learnt_.sessions[user_] = session->dump();
        if (auto room = frame.find("room"); room != frame.end()) {
            const json* id = room->is_object() && room->contains("id") ? &(*room)["id"] : &*room;
            if (id->is_string()) learnt_.room = id->get<std::string>();
        }
    }

    Learnt& learnt_;
    std::size_t user_;
};

std::string userOf(std::size_t connection) { return std::to_string(7 + connection); }

std::string substituted(std::string_view frame, std::size_t connection, const Learnt& learnt, std::int64_t now) {
    std::string text(frame);
    const auto replace = [&text](std::string_view name, const std::string& value) {
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    };
    replace("$USER", userOf(connection));
    if (text.find("$TOKEN") != std::string::npos)
        replace("$TOKEN", SessionToken::issue(userOf(connection), now + 3600, kSecret));
    replace("$KEY", kAppKey);
    replace("$SESSION", learnt.sessions[connection]);
    replace("$ROOM", learnt.room);
    return text;
}

long leadingNumber(std::string_view& text, long most) {
    long value = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        value = std::min(most, value * 10 + (text.front() - '0'));
        text.remove_prefix(1);
    }
    return value;
}

class Script {
public:
    Script() : service_(settings(), clock_, RoomService::defaultLogicFactory(settings(), clock_)) {
        for (std::size_t i = 0; i < kConnections; ++i) open(i);
        service_.onOpen(&anonymous_);
    }

    ~Script() {
        for (auto& peer : peers_) service_.onClosed(peer.get());
        service_.onClosed(&anonymous_);
        clock_.advanceSeconds(kMaxSecondsPerStep);
        service_.tick();
    }

    void run(std::string_view line) {
        if (line.size() >= 2 && line[0] >= '0' && line[0] < char('0' + kConnections)) {
            const std::size_t connection = std::size_t(line[0] - '0');
            std::string_view rest = line.substr(1);
            if (rest == "~") return reopen(connection);
            long repeats = 1;
            if (rest.front() == '*') {
                rest.remove_prefix(1);
                repeats = leadingNumber(rest, kMaxRepeats);
            }
            if (!rest.empty() && rest.front() == '>') {
                const std::string frame = substituted(rest.substr(1), connection, learnt_, clock_.nowSeconds());
                for (long i = 0; i < repeats; ++i) service_.onFrame(peers_[connection].get(), frame);
                return;
            }
        }
        if (!line.empty() && line.front() == '+') {
            std::string_view rest = line.substr(1);
            clock_.advanceSeconds(leadingNumber(rest, kMaxSecondsPerStep));
            service_.tick();
            return;
        }
        service_.onFrame(peers_[0].get(), line);
        service_.onFrame(&anonymous_, line);
    }

private:
    static RoomServerSettings settings() {
        RoomServerSettings s;
        s.tokenSecret = kSecret;
        s.apiKey = kAppKey;
        s.emptyRoomLifetimeMillis = 1000;
        return s;
    }

    void open(std::size_t connection) {
        peers_[connection] = std::make_unique<ScriptPeer>(learnt_, connection);
        service_.onOpen(peers_[connection].get());
    }

    void reopen(std::size_t connection) {
        service_.onClosed(peers_[connection].get());
        open(connection);
    }

    ManualClock clock_;
    Learnt learnt_;
    RoomService service_;
    std::array<std::unique_ptr<ScriptPeer>, kConnections> peers_;
    ScriptPeer anonymous_{learnt_, 0};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script script;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t lines = 0; !input.empty() && lines < kMaxLines; ++lines) {
        const auto end = input.find('\n');
        script.run(input.substr(0, end));
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
