#pragma once
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>

// The app's two faces (DejaVu Sans regular and bold), mapped from disk once and opened from memory once
// per pixel size, then kept. Mapped rather than read: a face is some 700 KB of which a screen touches a
// few tables and glyphs, and reading and copying both files was a good part of the first picture.
class FontSet {
public:
    static constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kMinSize = 6;
    static constexpr int kMaxSize = 300;

    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Throws when the regular face cannot be opened; the bold one falls back to it.
    TTF_Font* get(int pixelSize, bool bold);

private:
    // A font file mapped read-only; empty when it cannot be opened.
    struct Mapping {
        const void* bytes = nullptr;
        std::size_t size = 0;
    };
    const Mapping& fileOf(bool bold);

    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    Mapping regular_;
    Mapping bold_;
};
