// Plays random commands from random seats against one rummy table in virtual time and checks after each
// that every card of the deal is in exactly one place, that one player holds the turn during play, that
// scores change only when a deal ends and that every message the table sends could be put on the wire.
//
// An execution must stay cheap (well under a millisecond or two under ASan) for a run to reach millions:
// the table's clocks are a few seconds long, time moves in jumps rather than 100 ms steps, messages are
// checked for what would stop their serialisation instead of being turned into text, and an input plays
// at most kMaxCommands commands.
#include "server/room/RummyTableLogic.h"
#include "server/room/ServerClock.h"
#include "server/room/TableRoom.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace roomserver;
using nlohmann::json;

// Enough for several whole deals with reshuffles; longer inputs only slow the run down.
constexpr std::size_t kMaxCommands = 256;
// A join or resync request from a seated player sends the whole table again (some twenty messages, each
// hand card by card): a few per input explore it; hundreds only make the input slow.
constexpr int kMaxResyncs = 12;
// Moving the clock is what lets practice bots play, and each bot move searches its hand a dozen times or
// more: this many clock commands still take a table through countdowns, timeouts and whole deals.
constexpr int kMaxClockCommands = 16;
// Each "until something happens" command moves time in these steps, at most this many times: longer
// than any clock of the table below, so a due deadline is always reached.
constexpr std::int64_t kStepMillis = 500;
constexpr int kMaxSteps = 12;

void fail(const std::string& why) {
    std::fprintf(stderr, "invariant broken: %s\n", why.c_str());
    std::abort();
}

// Whether the text is UTF-8 that the JSON writer accepts (no overlong forms, surrogates or code points
// past U+10FFFF): the only thing that makes the room's dump() of a message throw.
bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            point = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        const std::uint32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

void requireWritable(const json& message) {
    if (message.is_string()) {
        if (!validUtf8(message.get_ref<const std::string&>())) fail("a message holds text that is not UTF-8");
    } else if (message.is_object()) {
        for (const auto& [key, value] : message.items()) {
            if (!validUtf8(key)) fail("a message holds a key that is not UTF-8");
            requireWritable(value);
        }
    } else if (message.is_array()) {
        for (const auto& value : message) requireWritable(value);
    }
}

class FuzzRoom final : public TableRoom {
public:
    std::map<std::string, std::string> properties;
    std::vector<std::string> members;

    const std::string& roomId() const override { return id_; }
    int maxUsers() const override { return 6; }
    const std::map<std::string, std::string>& creatorProperties() const override { return properties; }
    std::vector<std::string> memberIds() const override { return members; }
    void sendTo(const std::string&, const json& message) override { requireWritable(message); }
    void broadcast(const json& message) override { requireWritable(message); }
    void relay(const std::string&, const std::string&) override { std::abort(); }
    void setLocked(bool) override {}

private:
    std::string id_ = "7000001";
};

// Reads the input a byte at a time; zeros once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const { return at_ < size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The score of each seat's player; kept without allocating, since it is taken around every command.
using Scores = std::array<std::pair<std::string, std::int64_t>, 6>;

void takeScores(const RummyTableLogic& logic, Scores& into) {
    std::size_t i = 0;
    for (const auto& seat : logic.seats()) {
        if (i == into.size()) break;
        into[i++] = {seat.occupied() ? seat.userId : std::string(), seat.score};
    }
    for (; i < into.size(); ++i) into[i] = {};
}

// A seat that empties takes its score with it; a player seated both times must keep its score.
bool scoreChanged(const Scores& before, const Scores& after) {
    for (const auto& [user, score] : after) {
        if (user.empty()) continue;
        for (const auto& [was, old] : before)
            if (was == user && old != score) return true;
    }
    return false;
}

// What may change the scores: a deal ending, a Pool or Deals game starting (its scores start afresh), or
// a rejoin paying into the pool (the rejoined player's score is set).
void takeDealId(const RummyTableLogic& logic, std::string& into) {
    into.assign(logic.lastDealId());
    if (const auto* game = logic.game()) {
        into += '|';
        into += game->gameId();
        into += '|';
        into += std::to_string(game->poolPaise());
    }
}

std::string cardId(const RummyTableLogic& logic, const std::string& user, std::uint8_t pick) {
    for (const auto& seat : logic.seats())
        if (seat.userId == user && !seat.hand.empty()) return std::to_string(seat.hand[pick % seat.hand.size()].id);
    return std::to_string(static_cast<int>(pick) - 20);
}

json arrangement(const RummyTableLogic& logic, const std::string& user, Bytes& bytes) {
    json value = json::array();
    for (const auto& seat : logic.seats()) {
        if (seat.userId != user) continue;
        for (const auto& card : seat.hand) {
            const auto b = bytes.next();
            if (b % 5 == 0) value.push_back("-1");
            if (b % 7 != 1) value.push_back(std::to_string(card.id));
        }
    }
    return value;
}

// A display name of `length` characters, some of them several bytes long, so that cutting it to the
// table's limit can land inside a character.
std::string displayName(std::uint8_t length, Bytes& bytes) {
    static constexpr std::array<std::string_view, 6> kPieces = {
        "P", "e", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x82\xA1", "\""};
    std::string name;
    for (int i = 0; i < length % 48; ++i) name += kPieces[bytes.next() % kPieces.size()];
    return name;
}

// What moves when the table acts on its own: the phase, the turn, the decks.
struct Mark {
    RummyTableLogic::Phase phase;
    int turn;
    std::size_t closed;
    std::size_t open;
    friend bool operator==(const Mark&, const Mark&) = default;
};

Mark markOf(const RummyTableLogic& logic) {
    return {logic.phase(), logic.turnSeat(), logic.closedCount(), logic.openPile().size()};
}

TableSettings fuzzSettings() {
    TableSettings settings;
    // A fixed deck per deal: an input replays the same way, and no random source is read.
    settings.seedSource = [](int deal) {
        DealDeck::Seed seed{};
        for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i + deal);
        return seed;
    };
    // Short clocks: every countdown, turn and show ends within a few virtual seconds.
    settings.startCountdownSeconds = 1;
    settings.turnSeconds = 2;
    settings.extraSeconds = 1;
    settings.declareSeconds = 2;
    settings.nextDealSeconds = 1;
    settings.botThinkMinMillis = 0;
    settings.botThinkMaxMillis = 300;
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TableSettings settings = fuzzSettings();
    Bytes bytes(data, size);
    const std::uint8_t shape = bytes.next();
    FuzzRoom room;
    const int seats = 2 + shape % 3;
    // Points, Pool 101, Pool 201 or Deals of two.
    static constexpr std::array<std::pair<const char*, const char*>, 4> kVariants = {
        {{"1", "0"}, {"3", "101"}, {"3", "201"}, {"2", "2"}}};
    const auto& [variant, variantType] = kVariants[(shape >> 4) % kVariants.size()];
    room.properties = {{"GameType", shape & 8 ? "3" : "4"},
                       {"Table", std::to_string(seats)},
                       {"Price", "1"},
                       {"Verient", variant},
                       {"VerientType", variantType}};
    ManualClock clock;
    RummyTableLogic logic(settings, 1000, clock);
    static const std::array<std::string, 4> users = {"11", "12", "13", "14"};
    Scores before;
    Scores after;
    std::string dealBefore;
    std::string dealAfter;
    int resyncsAsked = 0;
    int clockCommands = 0;
    auto tick = [&] {
        if (!room.members.empty()) logic.onTick(room, clock.nowMillis());
    };

    for (std::size_t command = 0; command < kMaxCommands && bytes.more(); ++command) {
        const std::uint8_t op = bytes.next();
        const std::string& user = users[bytes.next() % users.size()];
        const std::uint8_t arg = bytes.next();
        takeScores(logic, before);
        takeDealId(logic, dealBefore);
        auto say = [&](const json& m) { logic.onChat(room, user, m.dump()); };
        const bool resyncs = op % 16 == 0 || op % 16 == 10 || op % 16 == 12;
        if (resyncs && ++resyncsAsked > kMaxResyncs) continue;
        if (op % 16 >= 14 && ++clockCommands > kMaxClockCommands) continue;
        switch (op % 16) {
            case 0:
                if (std::find(room.members.begin(), room.members.end(), user) == room.members.end())
                    room.members.push_back(user);
                logic.onJoin(room, user, false);
                say(json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", displayName(arg, bytes)}});
                break;
            case 1:
                say(json{{"TAG", "REQUEST_NEW_CARD"}});
                break;
            case 2:
                say(json{{"TAG", "REQUEST_DEAL_CARD"}});
                break;
            case 3:
            case 4:
                say(json{{"TAG", "MY_CARD"}, {"VALUE", cardId(logic, user, arg)}});
                break;
            case 5:
                say(json{{"TAG", "DONE"}, {"VALUE", cardId(logic, user, arg)}});
                break;
            case 6:
                say(json{{"TAG", "DROP"}});
                break;
            case 7:
                say(json{{"TAG", "AUTO_DROP"}, {"VALUE", arg & 1 ? "True" : "False"}});
                break;
            case 8:
                say(json{{"TAG", "UPDATE_CARD"}, {"VALUE", arrangement(logic, user, bytes)}});
                break;
            case 9:
                say(json{{"TAG", arg & 1 ? "FINAL_CARD" : "FINAL_CARD_DONE"}});
                break;
            case 10:
                // A resync or a rejoin, or a step of a pool's split.
                static constexpr std::array<const char*, 6> kTags = {"RE_JOIN",   "PLAYER_STATE", "CHECK_SPLIT_AMOUNT",
                                                                     "ASK_SPLIT", "ACCEPT_SPLIT", "DECLINE_SPLIT"};
                say(json{{"TAG", kTags[arg % kTags.size()]}});
                break;
            case 11:
                std::erase(room.members, user);
                logic.onLeave(room, user);
                break;
            case 12:
                if (std::find(room.members.begin(), room.members.end(), user) != room.members.end())
                    logic.onJoin(room, user, true);
                break;
            case 13:
                logic.onChat(room, user, std::string(reinterpret_cast<const char*>(&arg), 1));
                break;
            case 14:
                // One tick after a jump of up to 2.55 s: the room service may tick late.
                clock.advanceMillis(arg * 10);
                tick();
                break;
            default: {
                // Until the table acts on its own: the next countdown, timeout, bot move or deal.
                const Mark start = markOf(logic);
                for (int step = 0; step < kMaxSteps && markOf(logic) == start; ++step) {
                    clock.advanceMillis(kStepMillis);
                    tick();
                }
                break;
            }
        }
        if (const auto broken = logic.checkInvariants(); !broken.empty()) fail(broken);
        takeScores(logic, after);
        takeDealId(logic, dealAfter);
        if (scoreChanged(before, after) && dealAfter == dealBefore) fail("scores changed outside the end of a deal");
    }
    return 0;
}
