/*
 * Counts latencies in fixed-width buckets, so recording costs the same however many samples there
 * are, and percentiles come from a walk over the running sum.
 */
#include "tools/roomload/LatencyHistogram.h"

#include <algorithm>

void LatencyHistogram::record(std::int64_t nanos) {
    nanos = std::max<std::int64_t>(0, nanos);
    // 25'000 ns falls in bucket 2, which covers 20 up to 30 µs.
    const auto bucket = std::min<std::size_t>(static_cast<std::size_t>(nanos / 10'000), kBuckets - 1);
    ++buckets_[bucket];
    ++count_;
    maxNanos_ = std::max(maxNanos_, nanos);
}

void LatencyHistogram::merge(const LatencyHistogram& other) {
    for (std::size_t i = 0; i < kBuckets; ++i) buckets_[i] += other.buckets_[i];
    count_ += other.count_;
    maxNanos_ = std::max(maxNanos_, other.maxNanos_);
}

void LatencyHistogram::clear() {
    std::fill(buckets_.begin(), buckets_.end(), 0);
    count_ = 0;
    maxNanos_ = 0;
}

double LatencyHistogram::percentileMicros(double fraction) const {
    if (count_ == 0) return 0;
    // With 100 samples and a fraction of 0.5 the target is 50, and the walk stops at the bucket
    // holding the 51st.
    const auto target = static_cast<std::uint64_t>(fraction * static_cast<double>(count_));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        seen += buckets_[i];
        // The bucket's upper edge, but never past the slowest sample seen.
        if (seen > target) return std::min(static_cast<double>(i + 1) * 10.0, maxMicros());
    }
    return maxMicros();
}
