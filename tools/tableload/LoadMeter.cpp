/*
 * Maps table time to wall time from the point set by anchor(), and records how late each measured
 * tick leaves.
 */
#include "tools/tableload/LoadMeter.h"

#include <chrono>

namespace tableload {

void LoadMeter::anchor(std::int64_t wallNanos, std::int64_t tableMillis) {
    wall0_ = wallNanos;
    table0_ = tableMillis;
    tableNow_ = tableMillis;
}

std::int64_t LoadMeter::wallOf(std::int64_t tableMillis) const {
    // At scale 10, a time 5000 ms after table0_ lies 500 ms, or 5e8 ns, after wall0_.
    return wall0_ + static_cast<std::int64_t>(static_cast<double>(tableMillis - table0_) * 1e6 / scale_);
}

void LoadMeter::tickSent(std::int64_t dueTableMillis) {
    if (!measuring_) return;
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    lateness_.record(now - wallOf(dueTableMillis));
}

void LoadMeter::clear() {
    lateness_.clear();
    moves_ = deals_ = frames_ = bytes_ = 0;
}

}  // namespace tableload
