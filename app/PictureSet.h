#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <unordered_map>

class FontSet;

// Pictures by resource name, made by the app at start-up: "cards/<face code>" for every face of
// FaceCode, the back "cards/-1", "cards/blankcard", the indicators "green", "yellow" and "red", and
// the badges "coin", "bonus" and "avatar". A name not in the set is drawn as a tinted rectangle.
class PictureSet {
public:
    PictureSet(SDL_Renderer* renderer, FontSet& fonts);
    ~PictureSet();
    PictureSet(const PictureSet&) = delete;
    PictureSet& operator=(const PictureSet&) = delete;

    // The picture at its own size, or nullptr for a name not in the set.
    SDL_Texture* find(std::string_view name) const;
    // The picture scaled once to exactly this many output pixels, so drawing it is a plain copy (the
    // software renderer blends a scaled copy pixel by pixel, many times slower). nullptr when unknown.
    SDL_Texture* find(std::string_view name, int width, int height);
    std::size_t size() const { return pictures_.size(); }
    std::size_t scaledCount() const { return scaled_.size(); }

    static constexpr std::size_t kMaxScaled = 400;

private:
    struct Picture {
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;
    };
    void add(const std::string& name, SDL_Surface* surface);
    void dropScaled();

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<std::string, SDL_Texture*> scaled_;
};
