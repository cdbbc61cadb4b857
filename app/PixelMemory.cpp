#include "app/PixelMemory.h"

#include <SDL.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

void PixelMemory::install() {
    static std::once_flag once;
    std::call_once(once, [] { SDL_SetMemoryFunctions(allocate, allocateZeroed, reallocate, release); });
}

void* PixelMemory::allocate(std::size_t size) {
    if (size < kLargeBlock) return std::malloc(size);
    // Whole huge pages, aligned to one, so the kernel can back all of the block with them.
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* block = nullptr;
    if (rounded < size || posix_memalign(&block, kHugePage, rounded) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the block is ordinary memory.
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void* PixelMemory::allocateZeroed(std::size_t count, std::size_t size) {
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
    const std::size_t bytes = count * size;
    if (bytes < kLargeBlock) return std::calloc(count, size);
    void* block = allocate(bytes);
    if (block) std::memset(block, 0, bytes);
    return block;
}

void* PixelMemory::reallocate(void* block, std::size_t size) { return std::realloc(block, size); }

void PixelMemory::release(void* block) { std::free(block); }
