#pragma once
#include "server/room/TableLogic.h"

namespace roomserver {

// Load-test rooms (named "load", only with the bench setting): once a second (or per the set interval) a message stamped with the
// monotonic clock goes to every member, and member chat is relayed to all, so a load generator on the
// same machine can time send-to-delivery both ways.
class BenchTableLogic final : public TableLogic {
public:
    BenchTableLogic(std::int64_t phaseMillis, std::int64_t intervalMillis)
        : phaseMillis_(phaseMillis), intervalMillis_(intervalMillis) {}

    void onJoin(TableRoom&, const std::string&, bool) override {}
    void onLeave(TableRoom&, const std::string&) override {}
    void onChat(TableRoom& room, const std::string& userId, const std::string& text) override;
    void onTick(TableRoom& room, std::int64_t nowMillis) override;

private:
    std::int64_t phaseMillis_;
    std::int64_t intervalMillis_;
    std::int64_t lastPeriod_ = -1;
};

}  // namespace roomserver
