#include "server/room/BenchTableLogic.h"
#include "server/room/TableRoom.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using roomserver::BenchTableLogic;

// Only what a load-test room sends matters here.
class SentMessages final : public roomserver::TableRoom {
public:
    const std::string& roomId() const override { return id_; }
    int maxUsers() const override { return 6; }
    const std::map<std::string, std::string>& creatorProperties() const override { return properties_; }
    std::vector<std::string> memberIds() const override { return {"1", "2"}; }
    void sendTo(const std::string&, const nlohmann::json&) override {}
    void broadcast(const nlohmann::json& message) override { broadcasts.push_back(message); }
    void relay(const std::string& sender, const std::string& text) override { relayed.push_back(sender + ":" + text); }
    void setLocked(bool) override {}

    std::vector<nlohmann::json> broadcasts;
    std::vector<std::string> relayed;

private:
    std::string id_ = "r1";
    std::map<std::string, std::string> properties_;
};

struct TickCase {
    const char* what;
    std::vector<std::int64_t> ticks;  // the slot milliseconds the room is ticked with, in order
    std::vector<std::int64_t> due;    // the stamps of the broadcasts they send
    std::int64_t interval = 1000;
};

// Phase 300 ms, a broadcast every 1000 ms unless the case says otherwise; the room's slot comes round every
// 100 ms.
TEST(BenchTableLogic, StampsEachBroadcastWithTheMillisecondItsTickWasDue) {
    const TickCase cases[] = {
        {"the first tick sends", {1'000'050}, {1'000'050}},
        {"one a period, at the first slot after its start",
         {1'000'250, 1'000'350, 1'000'450, 1'001'350},
         {1'000'250, 1'000'350, 1'001'350}},
        {"a late tick is stamped with its slot, not with when it ran", {2'000'350, 2'005'350}, {2'000'350, 2'005'350}},
        {"an interval of half the tick sends two at each tick, both due then",
         {1'000'050, 1'000'150},
         {1'000'050, 1'000'050, 1'000'150, 1'000'150},
         50},
        {"an interval of a third sends three", {1'000'050}, {1'000'050, 1'000'050, 1'000'050}, 33},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.what);
        SentMessages room;
        BenchTableLogic logic(300, c.interval);
        for (std::int64_t ms : c.ticks) logic.onTick(room, ms);
        std::vector<std::int64_t> due;
        for (const auto& message : room.broadcasts) {
            EXPECT_EQ(message.at("TAG"), "BENCH");
            EXPECT_FALSE(message.contains("SENT"));
            due.push_back(message.at("DUE").get<std::int64_t>());
        }
        EXPECT_EQ(due, c.due);
    }
}

TEST(BenchTableLogic, RelaysChatAsItCame) {
    SentMessages room;
    BenchTableLogic logic(0, 1000);
    logic.onChat(room, "7", "T123");
    EXPECT_EQ(room.relayed, std::vector<std::string>{"7:T123"});
}

}  // namespace
