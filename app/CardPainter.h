#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

class FontSet;

// Paints the app's own pictures on surfaces at start-up: every card face of the face-code layout, the
// card back and the blank card, the connection indicators and a few badges. No picture is loaded from
// disk. Cards show the rank and suit large in the corner so they read at phone size.
class CardPainter {
public:
    static constexpr int kCardWidth = 160;
    static constexpr int kCardHeight = 224;
    static constexpr std::uint32_t kWhite = (255u << 16) | (255u << 8) | 255u;

    explicit CardPainter(FontSet& fonts) : fonts_(fonts) {}

    SDL_Surface* face(std::int32_t faceCode) const;
    SDL_Surface* back() const;
    SDL_Surface* blank() const;
    // A filled disc, optionally with a symbol on it.
    SDL_Surface* disc(int size, std::uint32_t rgb, const std::string& symbol = {}, std::uint32_t ink = kWhite) const;

    static std::string rankText(std::int32_t rank);
    static std::string suitSymbol(std::int32_t suit);
    static bool isRed(std::int32_t suit) { return suit == 1 || suit == 2; }

private:
    SDL_Surface* cardBase(std::uint32_t fill, std::uint32_t border) const;
    void print(SDL_Surface* target, const std::string& text, int pixelSize, bool bold, std::uint32_t rgb, int x, int y,
               bool centred) const;

    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    FontSet& fonts_;
    mutable std::unique_ptr<SDL_Surface, SurfaceFree> faceBase_;
};
