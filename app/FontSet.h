#pragma once
#include <SDL_ttf.h>

#include <cstddef>
#include <string>

// The app's two faces (DejaVu Sans regular and bold), each mapped from disk and opened once, then set to
// the pixel size asked for. Mapped rather than read: a face is some 700 KB of which a screen touches a few
// tables and glyphs. One font per face rather than one per size: each new font parsed the face and set up
// its shaping again, a good part of the first picture. Main thread only; a font returned is good until the
// next get().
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

    // The face at this size. Throws when the regular face cannot be opened; the bold one falls back to it.
    TTF_Font* get(int pixelSize, bool bold);

private:
    // A font file mapped read-only; empty when it cannot be opened.
    struct Mapping {
        const void* bytes = nullptr;
        std::size_t size = 0;
    };
    const Mapping& fileOf(bool bold);

    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    Face regularFace_;
    Face boldFace_;
    Mapping regular_;
    Mapping bold_;
};
