#include "server/room/BenchTableLogic.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace roomserver {

void BenchTableLogic::onChat(TableRoom& room, const std::string& userId, const std::string& text) {
    room.relay(userId, text);
}

void BenchTableLogic::onTick(TableRoom& room, std::int64_t nowMillis) {
    const std::int64_t period = (nowMillis - phaseMillis_) / intervalMillis_;
    if (period == lastPeriod_) return;
    lastPeriod_ = period;
    // Stamped with the slot's millisecond rather than the clock at the write: a late tick or a long queue
    // before this room shows in the load generator's figures instead of hiding before the stamp.
    static const std::string padding(160, 'x');  // about the size of a typical table message
    // A room is ticked every 100 ms: an interval below that sends as many messages per tick as intervals
    // fit in 100 ms, all due at the tick, so the load can pass one message per link and tick.
    const std::int64_t perTick = std::max<std::int64_t>(1, kTickMillis / intervalMillis_);
    for (std::int64_t i = 0; i < perTick; ++i)
        room.broadcast(nlohmann::json{{"TAG", "BENCH"}, {"DUE", nowMillis}, {"PAD", padding}});
}

}  // namespace roomserver
