/*
 * Keeps two atomic counters and a mutex-guarded deque of recent answer times, which is trimmed
 * from the front on both writing and reading.
 */
#include "tests/money/MoneyTraffic.h"

namespace {

constexpr auto kLately = std::chrono::milliseconds(100);

}  // namespace

void MoneyTraffic::answered(bool delivered) {
    --inFlight_;
    // A request that failed is off the wire too, but it leaves no answer time behind.
    if (!delivered) return;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    answers_.push_back(now);
    while (!answers_.empty() && now - answers_.front() > kLately) answers_.pop_front();
}

MoneyTraffic::Snapshot MoneyTraffic::snapshot() {
    const auto now = std::chrono::steady_clock::now();
    Snapshot snapshot{inFlight_.load(), midway_.load(), 0};
    std::lock_guard lock(mutex_);
    while (!answers_.empty() && now - answers_.front() > kLately) answers_.pop_front();
    snapshot.acknowledgedLately = static_cast<int>(answers_.size());
    return snapshot;
}
