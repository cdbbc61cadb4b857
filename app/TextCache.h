#pragma once
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "engine/Text.h"

class FontSet;

// Rendered texts as textures in the colour they are drawn in (a tinted copy takes the software
// renderer's slow per-pixel path). A text is rendered once per size, style, alignment, box and colour;
// entries that have not been drawn for a while are dropped once the cache grows past its limit.
class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        long lastUsed = 0;
    };
    struct Request {
        const std::string* text;
        int pixelSize;  // the wanted size in output pixels
        bool bold;
        bool bestFit;  // shrink until it fits the box
        bool wrap;     // break into lines at the box width
        engine::Text::Align align;
        int boxWidth;
        int boxHeight;
        SDL_Color color{255, 255, 255, 255};
    };
    static constexpr std::size_t kSoftLimit = 768;
    static constexpr long kKeepFrames = 240;

    TextCache(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // nullptr for an empty text or one that cannot be rendered.
    const Entry* get(const Request& request);
    // Ends a frame: may drop stale entries.
    void endFrame();
    std::size_t size() const { return entries_.size(); }
    long renders() const { return renders_; }

private:
    SDL_Surface* render(const Request& request) const;
    SDL_Surface* renderAt(const Request& request, int pixelSize) const;
    // Whether the text at this size fits its box, measured without rendering where that gives the same answer.
    bool fitsAt(const Request& request, int pixelSize) const;
    // Whether the text of this width is broken into lines at the box width.
    static bool wraps(const Request& request, int width);
    static std::string keyOf(const Request& request);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    std::unordered_map<std::string, Entry> entries_;
    // The last text rendered, in white, and its key without the colour.
    SDL_Surface* lastWhite_ = nullptr;
    std::string lastWhiteKey_;
    long frame_ = 0;
    long renders_ = 0;
};
