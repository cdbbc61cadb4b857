#pragma once
#include <cstddef>

// SDL's memory, with its large blocks (the window's framebuffer, window-sized textures and surfaces, some
// megabytes each) on transparent huge pages where the system offers them: filling such a block on first
// use otherwise takes a page fault every 4 KiB, which cost a few milliseconds before the first picture.
// Every block is one the C library's free() takes, as SDL's own allocator's are, so installing this while
// SDL holds memory (or after) is safe.
class PixelMemory {
public:
    // Blocks from this size up are placed on huge pages.
    static constexpr std::size_t kLargeBlock = std::size_t{1} << 20;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    // Makes SDL allocate through these functions (once; later calls do nothing).
    static void install();

    static void* allocate(std::size_t size);
    static void* allocateZeroed(std::size_t count, std::size_t size);
    static void* reallocate(void* block, std::size_t size);
    static void release(void* block);
};
