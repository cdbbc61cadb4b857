/*
 * Sends every member a timestamped, padded message on the first tick of a new interval, and relays
 * chat as it came.
 */
#include "server/room/BenchTableLogic.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace roomserver {

void BenchTableLogic::onChat(TableRoom& room, const std::string& userId, const std::string& text) {
    room.relay(userId, text);
}

void BenchTableLogic::onTick(TableRoom& room, std::int64_t nowMillis) {
    // Integer division numbers the intervals: with phase 0 and interval 1000, ticks at 5000 and
    // 5400 both give 5, so the second sends nothing.
    const std::int64_t period = (nowMillis - phaseMillis_) / intervalMillis_;
    if (period == lastPeriod_) return;
    lastPeriod_ = period;
    const auto sent =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // About the size of a typical table message.
    static const std::string padding(160, 'x');
    room.broadcast(nlohmann::json{{"TAG", "BENCH"}, {"SENT", sent}, {"PAD", padding}});
}

}  // namespace roomserver
