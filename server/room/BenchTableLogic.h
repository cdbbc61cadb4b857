#pragma once
#include "server/room/TableLogic.h"

namespace roomserver {

// Load-test rooms (named "load", only with the bench setting): once a second (or per the set interval) a
// message goes to every member, and member chat is relayed to all. The message carries "DUE", the server
// clock's millisecond (Unix epoch) at which the tick that sent it was due, so a load generator on the same
// machine times it from that moment to delivery: the wait for the tick and every queue after it count.
// An interval shorter than the rooms' tick of 100 ms sends that many messages at each tick.
class BenchTableLogic final : public TableLogic {
public:
    BenchTableLogic(std::int64_t phaseMillis, std::int64_t intervalMillis)
        : phaseMillis_(phaseMillis), intervalMillis_(intervalMillis) {}

    void onJoin(TableRoom&, const std::string&, bool) override {}
    void onLeave(TableRoom&, const std::string&) override {}
    void onChat(TableRoom& room, const std::string& userId, const std::string& text) override;
    // `nowMillis` is the millisecond of the room's slot that this tick serves, not the time it runs at.
    void onTick(TableRoom& room, std::int64_t nowMillis) override;

private:
    static constexpr std::int64_t kTickMillis = 100;  // how often the service ticks a room
    std::int64_t phaseMillis_;
    std::int64_t intervalMillis_;
    std::int64_t lastPeriod_ = -1;
};

}  // namespace roomserver
