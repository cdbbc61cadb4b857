/*
 * Works out one turn's clock purely from the times its caller passes in. After start, read and
 * secondStarted can be polled on every tick, and stop hands back the unspent bank, which the
 * caller has to keep for the player's next turn.
 */
#include "server/room/TurnClock.h"

#include <algorithm>

namespace roomserver {

namespace {
int ceilSeconds(std::int64_t millis) { return static_cast<int>((millis + 999) / 1000); }
}  // namespace

void TurnClock::start(std::int64_t nowMillis, int turnSeconds, std::int64_t extraBankMillis) {
    running_ = true;
    startMillis_ = nowMillis;
    turnMillis_ = turnSeconds * 1000LL;
    extraMillis_ = std::max<std::int64_t>(0, extraBankMillis);
    lastSecond_ = -1;
}

TurnClock::Reading TurnClock::read(std::int64_t nowMillis) const {
    Reading reading;
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMillis - startMillis_);
    if (elapsed < turnMillis_) {
        reading.secondsLeft = ceilSeconds(turnMillis_ - elapsed);
        return reading;
    }
    reading.normal = false;
    // With 30 s of normal time and a 10 s bank, 34.5 s elapsed leaves 5500 ms, shown as 6; at 40 s
    // the turn expires.
    const std::int64_t extraLeft = extraMillis_ - (elapsed - turnMillis_);
    reading.secondsLeft = std::max(0, ceilSeconds(extraLeft));
    reading.expired = extraLeft <= 0;
    return reading;
}

bool TurnClock::secondStarted(std::int64_t nowMillis) {
    if (!running_) return false;
    const std::int64_t second = std::max<std::int64_t>(0, nowMillis - startMillis_) / 1000;
    if (second == lastSecond_) return false;
    lastSecond_ = second;
    return true;
}

std::int64_t TurnClock::stop(std::int64_t nowMillis) {
    running_ = false;
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMillis - startMillis_);
    // Ending within the normal time costs nothing, and a late stop cannot push the bank below
    // zero.
    const std::int64_t spent = std::clamp<std::int64_t>(elapsed - turnMillis_, 0, extraMillis_);
    return extraMillis_ - spent;
}

}  // namespace roomserver
