#pragma once
#include "server/room/RummyTableLogic.h"
#include "server/room/ServerClock.h"
#include "server/room/TableRoom.h"
#include "tests/room/MemorySettlement.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace roomtest {

// A rummy table without sockets: a room that records what the logic sends, a clock the test moves in
// 100 ms steps (as the room service ticks a room), and players who send their commands as chat.
class TableDriver : public roomserver::TableRoom {
public:
    struct Sent {
        std::string to;  // empty for a broadcast
        nlohmann::json message;
    };

    explicit TableDriver(std::map<std::string, std::string> properties,
                         std::function<void(roomserver::TableSettings&)> tune = {});

    // TableRoom
    const std::string& roomId() const override { return id_; }
    int maxUsers() const override { return 6; }
    const std::map<std::string, std::string>& creatorProperties() const override { return properties_; }
    std::vector<std::string> memberIds() const override { return members_; }
    void sendTo(const std::string& userId, const nlohmann::json& message) override;
    void broadcast(const nlohmann::json& message) override { sent.push_back({"", message}); }
    void relay(const std::string&, const std::string&) override;
    void setLocked(bool) override {}

    // Joins the room and asks for a seat.
    void sit(const std::string& userId, const std::string& name);
    void join(const std::string& userId, bool rejoin = false);
    void leave(const std::string& userId);
    void say(const std::string& userId, const nlohmann::json& message);
    void advanceMillis(std::int64_t millis);
    // Advances until the condition holds or the time runs out; true when it holds.
    bool advanceUntil(const std::function<bool()>& done, std::int64_t maxMillis = 600'000);

    // Messages the user received (its own and the broadcasts), from index `from` of `sent`.
    std::vector<nlohmann::json> received(const std::string& userId, std::size_t from = 0) const;
    std::optional<nlohmann::json> last(const std::string& tag, const std::string& userId) const;
    std::size_t count(const std::string& tag, const std::string& userId, std::size_t from = 0) const;
    std::string turnHolder() const;
    const roomserver::TableSeat& seatOf(const std::string& userId) const;
    // The card ids of the player's hand as the table holds it.
    std::vector<std::int32_t> handIds(const std::string& userId) const;
    // Every message so far, checked against the catalogue; the faults.
    std::vector<std::string> catalogueFaults() const;

    roomserver::ManualClock clock{1'800'000'000'000};
    roomserver::TableSettings settings;
    std::shared_ptr<MemorySettlement> settlement;
    std::unique_ptr<roomserver::RummyTableLogic> logic;
    std::vector<Sent> sent;

private:
    std::string id_ = "5550001";
    std::map<std::string, std::string> properties_;
    std::vector<std::string> members_;
};

// A fixed seed for deal n, so a table deals the same every run.
roomserver::DealDeck::Seed testSeed(int dealNumber);

// Moves cards with the wanted faces to the given places of the deck, keeping the rest in seeded order.
void stack(std::vector<roomserver::DealDeck::Card>& order,
           const std::vector<std::pair<std::size_t, std::int32_t>>& wanted);
// Q-clubs cut (queens wild), 2-clubs open; the first seat holds a declarable hand:
// A-2-3 hearts, 4-5-6-7 spades, 8-9-10 diamonds (three pure runs) and a set of kings.
void stackDeclarableFirstSeat(std::vector<roomserver::DealDeck::Card>& order);

}  // namespace roomtest
