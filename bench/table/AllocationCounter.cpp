/*
 * Replaces the program's global operator new and delete so that allocations can be counted and, on
 * request, traced. The throwing forms go through two helpers that add to one shared counter, print
 * a call stack if tracing is on, and then take the memory from the C heap. The counter only grows,
 * so a caller measures a stretch of work by subtracting two readings.
 */
#include "bench/table/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocations{0};
std::atomic<bool> tracing{false};
// Stops recursion: if printing the stack allocates through operator new on this thread, that
// allocation is counted but not traced.
thread_local bool insideTrace = false;

void traceAllocation(std::size_t size) {
    if (!tracing.load(std::memory_order_relaxed) || insideTrace) return;
    insideTrace = true;
    char line[64];
    // Formats into a stack buffer and writes straight to descriptor 2, avoiding streams that might
    // allocate in the middle of an allocation.
    const int n = __builtin_snprintf(line, sizeof line, "-- allocation of %zu bytes\n", size);
    if (n > 0) (void)!write(2, line, static_cast<std::size_t>(n));
    void* frames[24];
    const int depth = backtrace(frames, 24);
    backtrace_symbols_fd(frames, depth, 2);
    insideTrace = false;
}

void* allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    traceAllocation(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    traceAllocation(size);
    const auto alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

std::uint64_t AllocationCounter::count() { return allocations.load(std::memory_order_relaxed); }

// Without the environment variable, trace(true) leaves tracing off.
void AllocationCounter::trace(bool on) { tracing.store(on && std::getenv("RUMMY_ALLOC_TRACE") != nullptr); }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        // The exception must be turned into null here; leaving a noexcept function would end the
        // program.
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// Memory from aligned_alloc is released with free just like malloc's, so the aligned forms need no
// separate path.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
