/*
 * A token bucket that is refilled lazily from the time passed since the last call, so it needs no
 * timer.
 */
#include "server/room/RoomChatBudget.h"

#include <algorithm>
#include <cmath>

namespace roomserver {

// Starts full, so a whole burst can be spent at once.
RoomChatBudget::RoomChatBudget(double bytesPerSecond, double burstBytes, std::int64_t nowMillis)
    : bytesPerSecond_(bytesPerSecond), burstBytes_(burstBytes), available_(burstBytes), refilledAtMillis_(nowMillis) {}

bool RoomChatBudget::take(std::size_t bytes, std::int64_t nowMillis) {
    // A clock that steps back counts as no time passed, so it takes nothing away.
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMillis - refilledAtMillis_)) / 1000.0;
    available_ = std::min(burstBytes_, available_ + elapsed * bytesPerSecond_);
    // Moved even when the request is refused, because the refill up to now is already added.
    refilledAtMillis_ = nowMillis;
    const auto wanted = static_cast<double>(bytes);
    if (wanted > available_) return false;
    available_ -= wanted;
    return true;
}

bool RoomChatBudget::refilledBy(std::int64_t nowMillis) const {
    const double elapsed = static_cast<double>(std::max<std::int64_t>(0, nowMillis - refilledAtMillis_)) / 1000.0;
    return available_ + elapsed * bytesPerSecond_ >= burstBytes_;
}

std::int64_t RoomChatBudget::fullAtMillis() const {
    if (available_ >= burstBytes_ || bytesPerSecond_ <= 0) return refilledAtMillis_;
    // Rounded up so the bucket is not reported full early: 1500 bytes short at 1000 a second gives
    // 1500 ms.
    return refilledAtMillis_ +
           static_cast<std::int64_t>(std::ceil((burstBytes_ - available_) * 1000.0 / bytesPerSecond_));
}

}  // namespace roomserver
