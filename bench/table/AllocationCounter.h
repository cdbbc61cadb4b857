#pragma once
#include <cstdint>

// Counts every operator new of the benchmark binary that links it (the replacement lives in
// AllocationCounter.cpp), so a benchmark can read how many allocations a stretch of work made. With
// RUMMY_ALLOC_TRACE set, every allocation made while tracing is on prints its call stack to stderr.
class AllocationCounter {
public:
    static std::uint64_t count();
    static void trace(bool on);
};
