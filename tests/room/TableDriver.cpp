/*
 * Runs the rummy table logic in memory by playing the part of its room. A user's action goes into
 * the logic through join, say or leave; the logic's answers come back through sendTo and broadcast
 * and collect in sent, which the query methods search. The logic is ticked from advanceMillis, so
 * a test acts, advances the time and then looks at what was sent. The free functions fix the seeds
 * and the card order.
 */
#include "tests/room/TableDriver.h"

#include "link/FaceCode.h"
#include "tests/room/ServerMessageCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace roomtest {

using nlohmann::json;

// Byte i is i * 7 + dealNumber * 13 + 1, cut to eight bits: deal 1 starts 14, 21, 28 and deal 2
// starts 27, 34, 41.
roomserver::DealDeck::Seed testSeed(int dealNumber) {
    roomserver::DealDeck::Seed seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i * 7 + dealNumber * 13 + 1);
    return seed;
}

// Places must be distinct and inside the deck. The search skips places already filled, so a face
// wanted twice takes two different cards and no earlier placing is undone. The displaced card
// moves to where the wanted one stood. A missing face fails the test but ends only this function.
void stack(std::vector<roomserver::DealDeck::Card>& order,
           const std::vector<std::pair<std::size_t, std::int32_t>>& wanted) {
    std::set<std::size_t> fixed;
    for (const auto& [place, face] : wanted) {
        std::size_t at = 0;
        while (at < order.size() && (fixed.count(at) || order[at].face != face)) ++at;
        ASSERT_LT(at, order.size()) << "no card with face " << face;
        std::swap(order[place], order[at]);
        fixed.insert(place);
    }
}

void stackDeclarableFirstSeat(std::vector<roomserver::DealDeck::Card>& order) {
    using F = FaceCode;
    const std::vector<std::int32_t> hand = {F::of(1, 2),  F::of(2, 2),  F::of(3, 2), F::of(4, 4), F::of(5, 4),
                                            F::of(6, 4),  F::of(7, 4),  F::of(8, 1), F::of(9, 1), F::of(10, 1),
                                            F::of(13, 3), F::of(13, 1), F::of(13, 4)};
    std::vector<std::pair<std::size_t, std::int32_t>> wanted;
    for (std::size_t i = 0; i < hand.size(); ++i) wanted.push_back({i, hand[i]});
    // Places 0 to 12 hold the first hand; 26 and 27 lie beyond a second hand of 13, so the layout
    // fits two seats.
    wanted.push_back({26, F::of(12, 3)});
    wanted.push_back({27, F::of(2, 3)});
    stack(order, wanted);
}

TableDriver::TableDriver(std::map<std::string, std::string> properties,
                         std::function<void(roomserver::TableSettings&)> tune)
    : properties_(std::move(properties)) {
    settings.seedSource = testSeed;
    settings.startCountdownSeconds = 2;
    settlement = std::make_shared<MemorySettlement>();
    // Practice tables store their records too; only cash tables move money.
    if (properties_["GameType"] == "1" || properties_["GameType"] == "3") settings.settlement = settlement;
    // Runs after the defaults and before the logic is built, so a test can override any setting,
    // the settlement included.
    if (tune) tune(settings);
    logic = std::make_unique<roomserver::RummyTableLogic>(settings, 5000, clock);
}

// Messages to a user outside the room are dropped, so join must add the member before onJoin for
// the logic's answers to be recorded.
void TableDriver::sendTo(const std::string& userId, const json& message) {
    if (std::find(members_.begin(), members_.end(), userId) != members_.end()) sent.push_back({userId, message});
}

void TableDriver::relay(const std::string&, const std::string&) { ADD_FAILURE() << "the table relayed chat"; }

void TableDriver::join(const std::string& userId, bool rejoin) {
    if (std::find(members_.begin(), members_.end(), userId) == members_.end()) members_.push_back(userId);
    logic->onJoin(*this, userId, rejoin);
}

void TableDriver::sit(const std::string& userId, const std::string& name) {
    join(userId);
    say(userId, json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", name}});
}

void TableDriver::leave(const std::string& userId) {
    std::erase(members_, userId);
    logic->onLeave(*this, userId);
}

void TableDriver::say(const std::string& userId, const json& message) { logic->onChat(*this, userId, message.dump()); }

void TableDriver::advanceMillis(std::int64_t millis) {
    // Steps are whole, so 250 ms becomes 300. Settlement results are delivered before the tick of
    // the same step.
    for (std::int64_t done = 0; done < millis; done += 100) {
        clock.advanceMillis(100);
        settlement->deliver();
        logic->onTick(*this, clock.nowMillis());
    }
}

bool TableDriver::advanceUntil(const std::function<bool()>& done, std::int64_t maxMillis) {
    // The last round advances too: a limit of 0 still moves the clock 100 ms, and the default
    // allows 600,100 ms.
    for (std::int64_t spent = 0; spent <= maxMillis; spent += 100) {
        if (done()) return true;
        advanceMillis(100);
    }
    return done();
}

// Broadcasts count for any user asked about, whether or not they were in the room at the time.
std::vector<json> TableDriver::received(const std::string& userId, std::size_t from) const {
    std::vector<json> out;
    for (std::size_t i = from; i < sent.size(); ++i)
        if (sent[i].to.empty() || sent[i].to == userId) out.push_back(sent[i].message);
    return out;
}

std::optional<json> TableDriver::last(const std::string& tag, const std::string& userId) const {
    // Searched from the end, so the newest match wins.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if ((it->to.empty() || it->to == userId) && it->message["TAG"] == tag) return it->message;
    return std::nullopt;
}

std::size_t TableDriver::count(const std::string& tag, const std::string& userId, std::size_t from) const {
    std::size_t n = 0;
    for (const auto& m : received(userId, from)) n += m["TAG"] == tag ? 1 : 0;
    return n;
}

std::string TableDriver::turnHolder() const {
    const int s = logic->turnSeat();
    return s < 0 ? std::string() : logic->seats()[static_cast<std::size_t>(s)].userId;
}

const roomserver::TableSeat& TableDriver::seatOf(const std::string& userId) const {
    for (const auto& seat : logic->seats())
        if (seat.userId == userId) return seat;
    // Static, so the returned reference stays valid after the call.
    static const roomserver::TableSeat none;
    return none;
}

std::vector<std::int32_t> TableDriver::handIds(const std::string& userId) const {
    std::vector<std::int32_t> ids;
    for (const auto& card : seatOf(userId).hand) ids.push_back(card.id);
    return ids;
}

std::vector<std::string> TableDriver::catalogueFaults() const {
    std::vector<std::string> faults;
    for (const auto& s : sent)
        for (const auto& f : conformanceFaults(s.message)) faults.push_back(f + " in " + s.message.dump());
    return faults;
}

}  // namespace roomtest
