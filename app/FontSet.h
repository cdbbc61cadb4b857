#pragma once
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// The app's two faces (DejaVu Sans regular and bold), read from disk once and opened from memory once
// per pixel size, then kept.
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
    const std::vector<char>& fileOf(bool bold);

    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::vector<char> regular_;
    std::vector<char> bold_;
};
