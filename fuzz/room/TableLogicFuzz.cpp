// Plays random commands from random seats against one rummy table in virtual time and checks after each
// that every card of the deal is in exactly one place, that one player holds the turn during play and
// that scores change only when a deal ends.
#include "server/room/RummyTableLogic.h"
#include "server/room/ServerClock.h"
#include "server/room/TableRoom.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace roomserver;
using nlohmann::json;

class FuzzRoom final : public TableRoom {
public:
    std::map<std::string, std::string> properties;
    std::vector<std::string> members;

    const std::string& roomId() const override { return id_; }
    int maxUsers() const override { return 6; }
    const std::map<std::string, std::string>& creatorProperties() const override { return properties; }
    std::vector<std::string> memberIds() const override { return members; }
    void sendTo(const std::string&, const json& message) override { sent += message.dump().size(); }
    void broadcast(const json& message) override { sent += message.dump().size(); }
    void relay(const std::string&, const std::string&) override { std::abort(); }
    void setLocked(bool) override {}
    std::size_t sent = 0;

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

void fail(const std::string& why) {
    std::fprintf(stderr, "invariant broken: %s\n", why.c_str());
    std::abort();
}

// The score of every seated player; a seat that empties takes its score with it.
std::map<std::string, std::int64_t> scores(const RummyTableLogic& logic) {
    std::map<std::string, std::int64_t> byUser;
    for (const auto& seat : logic.seats())
        if (seat.occupied()) byUser[seat.userId] = seat.score;
    return byUser;
}

bool scoreChanged(const std::map<std::string, std::int64_t>& before, const std::map<std::string, std::int64_t>& after) {
    for (const auto& [user, score] : after)
        if (auto it = before.find(user); it != before.end() && it->second != score) return true;
    return false;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const std::uint8_t shape = bytes.next();
    FuzzRoom room;
    const int seats = 2 + shape % 3;
    room.properties = {{"GameType", shape & 8 ? "3" : "4"}, {"Table", std::to_string(seats)}, {"Price", "1"}};
    ManualClock clock;
    TableSettings settings;
    settings.seedSource = [](int deal) {
        DealDeck::Seed seed{};
        for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i + deal);
        return seed;
    };
    settings.startCountdownSeconds = 1;
    settings.turnSeconds = 5;
    settings.extraSeconds = 3;
    settings.declareSeconds = 5;
    settings.nextDealSeconds = 1;
    RummyTableLogic logic(settings, 5000, clock);
    const std::vector<std::string> users = {"11", "12", "13", "14"};

    while (bytes.more()) {
        const std::uint8_t op = bytes.next();
        const std::string& user = users[bytes.next() % users.size()];
        const std::uint8_t arg = bytes.next();
        const auto before = scores(logic);
        const json dealBefore = logic.lastDealRecord().is_null() ? json() : logic.lastDealRecord()["dealId"];
        auto say = [&](const json& m) { logic.onChat(room, user, m.dump()); };
        switch (op % 16) {
            case 0:
                if (std::find(room.members.begin(), room.members.end(), user) == room.members.end())
                    room.members.push_back(user);
                logic.onJoin(room, user, false);
                say(json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", "P" + user}});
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
                say(json{{"TAG", "FINAL_CARD"}});
                break;
            case 10:
                say(json{{"TAG", "FINAL_CARD_DONE"}});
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
            default:
                for (int step = 0; step < 1 + arg % 64; ++step) {
                    clock.advanceMillis(100);
                    if (!room.members.empty()) logic.onTick(room, clock.nowMillis());
                }
                break;
        }
        if (const auto broken = logic.checkInvariants(); !broken.empty()) fail(broken);
        const json dealAfter = logic.lastDealRecord().is_null() ? json() : logic.lastDealRecord()["dealId"];
        if (scoreChanged(before, scores(logic)) && dealAfter == dealBefore)
            fail("scores changed outside the end of a deal");
    }
    return 0;
}
