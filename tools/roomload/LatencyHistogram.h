#pragma once
#include <cstdint>
#include <vector>

// Latencies in 10 µs buckets up to one second (the last bucket takes everything slower).
class LatencyHistogram {
public:
    LatencyHistogram() : buckets_(kBuckets, 0) {}
    void record(std::int64_t nanos);
    void merge(const LatencyHistogram& other);
    void clear();
    std::uint64_t count() const { return count_; }
    // Upper edge of the bucket holding the given fraction (at most the maximum), in microseconds.
    double percentileMicros(double fraction) const;
    double maxMicros() const { return static_cast<double>(maxNanos_) / 1000.0; }
    // Where the buckets end: the last one holds every latency from just below this on.
    static constexpr std::int64_t kLimitMicros = 1'000'000;

private:
    static constexpr std::size_t kBuckets = kLimitMicros / 10;
    std::vector<std::uint64_t> buckets_;
    std::uint64_t count_ = 0;
    std::int64_t maxNanos_ = 0;
};
