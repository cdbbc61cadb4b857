#pragma once
#include "tools/roomload/LatencyHistogram.h"

#include <cstdint>

namespace tableload {

// What the tables' observers record during a run, and the mapping between the tables' clock and the
// wall clock: the tables run on a clock that goes `scale` times faster than the wall, so a tick that is
// due at a table time is due at a wall time, and its lateness is how long after that it left.
class LoadMeter {
public:
    explicit LoadMeter(double scale) : scale_(scale) {}

    // Where the two clocks stood when the run started.
    void anchor(std::int64_t wallNanos, std::int64_t tableMillis);
    // The table time the logic about to run acts at (TimedTableLogic tells it).
    void beginTick(std::int64_t tableMillis) { tableNow_ = tableMillis; }
    std::int64_t tableNow() const { return tableNow_; }
    std::int64_t wallOf(std::int64_t tableMillis) const;

    void setMeasuring(bool on) { measuring_ = on; }
    bool measuring() const { return measuring_; }
    // A "TIME" (or load-test) tick that was due at `dueTableMillis` leaves now.
    void tickSent(std::int64_t dueTableMillis);
    void moveMade() {
        if (measuring_) ++moves_;
    }
    void dealStarted() {
        if (measuring_) ++deals_;
    }
    void frameSent(std::size_t bytes) {
        if (!measuring_) return;
        ++frames_;
        bytes_ += bytes;
    }

    const LatencyHistogram& lateness() const { return lateness_; }
    std::uint64_t moves() const { return moves_; }
    std::uint64_t deals() const { return deals_; }
    std::uint64_t frames() const { return frames_; }
    std::uint64_t bytes() const { return bytes_; }
    std::uint64_t ticks() const { return lateness_.count(); }
    void clear();

private:
    double scale_;
    std::int64_t wall0_ = 0;
    std::int64_t table0_ = 0;
    std::int64_t tableNow_ = 0;
    bool measuring_ = false;
    LatencyHistogram lateness_;
    std::uint64_t moves_ = 0;
    std::uint64_t deals_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t bytes_ = 0;
};

}  // namespace tableload
