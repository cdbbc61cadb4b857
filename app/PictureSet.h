#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CardPainter;
class FontSet;
namespace engine {
class ReceivedPictures;
}

// Pictures by resource name, made by the app at start-up: "cards/<face code>" for every face of
// FaceCode, the back "cards/-1", "cards/blankcard", the indicators "green", "yellow" and "red", and
// the badges "coin", "bonus" and "avatar", and the interface pictures "ui/..." of chrome/Pictures,
// which are painted at the size they are drawn. A name not in the set is drawn as a tinted rectangle.
// Each picture is painted the first time it is asked for, so start-up pays only for what it shows.
// Pictures the app received while running ("received/...") are decoded from their bytes the same way.
class PictureSet {
public:
    PictureSet(SDL_Renderer* renderer, FontSet& fonts);
    ~PictureSet();
    PictureSet(const PictureSet&) = delete;
    PictureSet& operator=(const PictureSet&) = delete;

    // The picture at its own size, or nullptr for a name not in the set.
    SDL_Texture* find(std::string_view name);
    // The picture scaled once to exactly this many output pixels, so drawing it is a plain copy (the
    // software renderer blends a scaled copy pixel by pixel, many times slower). nullptr when unknown.
    SDL_Texture* find(std::string_view name, int width, int height);
    // The same with a colour multiplied into its pixels once (red, green, blue, alpha from 0 to 255):
    // the software renderer's tinted copies take a per-pixel path some five times slower than plain
    // ones. Opaque white is the picture itself.
    SDL_Texture* findTinted(std::string_view name, int width, int height, SDL_Color tint);
    // The picture scaled to this size and turned by this many degrees (clockwise), on a transparent
    // square-cornered texture of its bounding box; the turn is made once and then copied like any
    // other picture. Sets the texture's size; nullptr when unknown or when turning is unavailable.
    SDL_Texture* findTurned(std::string_view name, int width, int height, float degrees, int& outWidth, int& outHeight);
    // Output pixels per design pixel, for the interface pictures' corner radii and shadows.
    void setUnit(float pixelsPerDesignPixel);
    // Where the pictures received at run time are found; nullptr for none.
    void setReceived(const engine::ReceivedPictures* received) { received_ = received; }
    std::size_t size() const { return painters_.size(); }
    std::size_t paintedCount() const { return pictures_.size(); }
    std::size_t scaledCount() const { return scaled_.size(); }

    static constexpr std::size_t kMaxScaled = 400;
    static constexpr int kSizedDefault = 64;

private:
    struct Picture {
        SDL_Surface* surface = nullptr;
        SDL_Texture* texture = nullptr;
    };
    using Paint = std::function<SDL_Surface*()>;
    const Picture* picture(std::string_view name);
    void add(const std::string& name, SDL_Surface* surface);
    void dropScaled();
    void dropTinted();
    // Keeps a tinted texture under its key (nullptr passes through).
    SDL_Texture* keepTinted(const std::string& key, SDL_Texture* texture);
    // The cloth painted straight into a texture's pixels.
    SDL_Texture* feltTexture(int width, int height, SDL_Color tint);

    SDL_Texture* findSized(std::string_view name, int width, int height);

    SDL_Surface* decodeReceived(const std::string& name);

    SDL_Renderer* renderer_;
    const engine::ReceivedPictures* received_ = nullptr;
    // Received names whose bytes did not decode, so they are not tried again every frame.
    std::unordered_map<std::string, bool> undecodable_;
    float unit_ = 1;
    std::unique_ptr<CardPainter> painter_;
    std::unordered_map<std::string, Paint> painters_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<std::string, SDL_Texture*> scaled_;
    std::unordered_map<std::string, SDL_Texture*> tinted_;
    struct Turned {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<std::string, Turned> turned_;
};
