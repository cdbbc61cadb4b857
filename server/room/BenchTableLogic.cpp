#include "server/room/BenchTableLogic.h"

#include <nlohmann/json.hpp>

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
    room.broadcast(nlohmann::json{{"TAG", "BENCH"}, {"DUE", nowMillis}, {"PAD", padding}});
}

}  // namespace roomserver
