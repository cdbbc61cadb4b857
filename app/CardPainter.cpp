/*
 * Draws card faces, backs and badges pixel by pixel into 32-bit ARGB surfaces. A picture is built
 * in layers: a transparent surface, a rounded border, a slightly smaller rounded fill, then text
 * blitted on top, so the order of the calls decides what covers what. The plain white card is kept
 * after its first painting and copied for later ones. Each picture is a new surface that the
 * caller owns, or null when the surface could not be made.
 */
#include "app/CardPainter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "app/FontSet.h"
#include "app/UiPainter.h"
#include "chrome/Palette.h"
#include "link/FaceCode.h"

namespace {

constexpr std::uint32_t kBlack = Palette::hex(Palette::cardBlack);
constexpr std::uint32_t kRed = Palette::hex(Palette::cardRed);
constexpr std::uint32_t kFace = Palette::hex(Palette::cardFace);
constexpr std::uint32_t kEdge = Palette::hex(Palette::cardEdge);
constexpr std::uint32_t kJoker = Palette::hex(Palette::cardJoker);

// Starts fully transparent; fillRounded takes alpha 0 to mean that nothing has been painted there
// yet. The shifts in argb and the pitch / 4 steps depend on this pixel format.
SDL_Surface* newSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_FillRect(s, nullptr, 0);
    return s;
}

// The same colour at two thirds of its brightness.
std::uint32_t darker(std::uint32_t rgb) {
    // The multiplication comes first because 2 / 3 alone is 0 in integer arithmetic; a channel of
    // 255 becomes 170.
    const std::uint32_t r = ((rgb >> 16) & 0xff) * 2 / 3;
    const std::uint32_t g = ((rgb >> 8) & 0xff) * 2 / 3;
    const std::uint32_t b = (rgb & 0xff) * 2 / 3;
    return (r << 16) | (g << 8) | b;
}

Uint32 argb(std::uint32_t rgb, Uint8 alpha = 255) { return (static_cast<Uint32>(alpha) << 24) | (rgb & 0xffffff); }

// Coverage of a pixel by a rounded rectangle inset by `inset`, anti-aliased over one pixel.
float roundedCoverage(int x, int y, int width, int height, float radius, float inset) {
    // Measured at the centre of the pixel, not at its corner.
    const float px = x + 0.5f;
    const float py = y + 0.5f;
    const float left = inset + radius;
    const float right = width - inset - radius;
    const float top = inset + radius;
    const float bottom = height - inset - radius;
    // (cx, cy) is the nearest point of the inner rectangle that the corner circles are centred on.
    // Beside a straight edge only one of dx and dy differs from zero, so the distance below serves
    // edges and corners alike.
    const float cx = px < left ? left : (px > right ? right : px);
    const float cy = py < top ? top : (py > bottom ? bottom : py);
    const float dx = px - cx;
    const float dy = py - cy;
    if (dx == 0 && dy == 0) {
        // Away from the corners only the straight edges matter.
        if (px < inset || py < inset || px > width - inset || py > height - inset) return 0;
        const float edge =
            std::min(std::min(px - inset, width - inset - px), std::min(py - inset, height - inset - py));
        return edge >= 1 ? 1 : (edge <= 0 ? 0 : edge);
    }
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Coverage falls from 1 to 0 across the pixel that straddles the outline. With radius 12 and
    // inset 2.5, the middle of row 2 has py 2.5 and top 14.5, so the distance is 12 and the
    // coverage 0.5.
    const float edge = radius - distance + 0.5f;
    if (px < inset || py < inset || px > width - inset || py > height - inset) return 0;
    return edge <= 0 ? 0 : (edge >= 1 ? 1 : edge);
}

void fillRounded(SDL_Surface* s, float radius, float inset, std::uint32_t rgb) {
    auto* pixels = static_cast<Uint32*>(s->pixels);
    // The pitch is in bytes and may be wider than the row, so rows are stepped by it in whole
    // pixels rather than by the width.
    const int pitch = s->pitch / 4;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const float cover = roundedCoverage(x, y, s->w, s->h, radius, inset);
            if (cover <= 0) continue;
            Uint32& pixel = pixels[y * pitch + x];
            const float under = (pixel >> 24) / 255.0f;
            if (under == 0) {
                // On an empty pixel the coverage becomes the alpha and the colour stays pure;
                // mixing with the transparent black underneath would darken the rim.
                pixel = argb(rgb, static_cast<Uint8>(cover * 255));
                continue;
            }
            // Blend over what is there (the border under the fill).
            auto mix = [&](int shift) {
                const float a = ((pixel >> shift) & 0xff) / 255.0f;
                const float b = ((rgb >> shift) & 0xff) / 255.0f;
                // Moves the channel from the old value towards the new one by the coverage: 0
                // towards 255 at 0.5 gives 127.5, and the added 0.5 rounds it to 128.
                return static_cast<Uint32>((a + (b - a) * cover) * 255.0f + 0.5f) << shift;
            };
            // The new layer covers its share of what was still see-through: 0.5 under 0.5 gives
            // 0.75.
            const float alpha = under + (1 - under) * cover;
            pixel = (static_cast<Uint32>(alpha * 255) << 24) | mix(16) | mix(8) | mix(0);
        }
}

}  // namespace

std::string CardPainter::rankText(std::int32_t rank) {
    switch (rank) {
        case 1:
            return "A";
        case 11:
            return "J";
        case 12:
            return "Q";
        case 13:
            return "K";
        default:
            return std::to_string(rank);
    }
}

std::string CardPainter::suitSymbol(std::int32_t suit) {
    switch (suit) {
        case 1:
            return "\u2666";  // diamonds
        case 2:
            return "\u2665";  // hearts
        case 3:
            return "\u2663";  // clubs
        case 4:
            return "\u2660";  // spades
        default:
            return "\u2605";
    }
}

// x and y name the middle of the text when centred is set, otherwise its top left corner. Text
// that can't be rendered is left out and the rest of the picture stands.
void CardPainter::print(SDL_Surface* target, const std::string& text, int pixelSize, bool bold, std::uint32_t rgb,
                        int x, int y, bool centred) const {
    TTF_Font* font = fonts_.get(pixelSize, bold);
    const SDL_Color color{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), color);
    if (!rendered) return;
    SDL_Rect place{centred ? x - rendered->w / 2 : x, centred ? y - rendered->h / 2 : y, rendered->w, rendered->h};
    SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(rendered, nullptr, target, &place);
    SDL_FreeSurface(rendered);
}

SDL_Surface* CardPainter::cardBase(std::uint32_t fill, std::uint32_t border) const {
    // Every face starts from the same white card: it is painted once and copied.
    const bool face = fill == kFace && border == kEdge;
    // The caller gets a copy because it goes on to print on it; handing out the kept surface would
    // leave one card's rank on the next.
    if (face && faceBase_) return SDL_DuplicateSurface(faceBase_.get());
    SDL_Surface* s = newSurface(kCardWidth, kCardHeight);
    if (!s) return nullptr;
    fillRounded(s, 14, 0, border);
    // The inset leaves a border 2.5 pixels wide, and the smaller radius keeps the two corners
    // nearly parallel. The border must be painted first, as the fill blends over it.
    fillRounded(s, 12, 2.5f, fill);
    // If the copy fails, faceBase_ stays empty and the next face is simply painted afresh.
    if (face) faceBase_.reset(SDL_DuplicateSurface(s));
    return s;
}

SDL_Surface* CardPainter::face(std::int32_t code) const {
    SDL_Surface* s = cardBase(kFace, kEdge);
    if (!s) return nullptr;
    const std::int32_t rank = FaceCode::rankOf(code);
    const std::int32_t suit = FaceCode::suitOf(code);
    // The joker has no rank or suit to print, so it returns before those are used.
    if (code == FaceCode::kPrintedJoker) {
        print(s, "\u2605", 96, false, kJoker, kCardWidth / 2, kCardHeight / 2 - 10, true);
        print(s, "JOKER", 30, true, kJoker, kCardWidth / 2, kCardHeight - 36, true);
        print(s, "\u2605", 40, false, kJoker, 12, 6, false);
        return s;
    }
    const std::uint32_t ink = isRed(suit) ? kRed : kBlack;
    const std::string symbol = suitSymbol(suit);
    // The corner index is what shows in a fanned hand: large rank, suit beneath.
    print(s, rankText(rank), rank == 10 ? 48 : 54, true, ink, 34, 34, true);
    print(s, symbol, 44, false, ink, 34, 88, true);
    print(s, symbol, 84, false, ink, 104, 160, true);
    return s;
}

SDL_Surface* CardPainter::back() const {
    SDL_Surface* s = cardBase(Palette::hex(Palette::cardBack), kFace);
    if (!s) return nullptr;
    auto* pixels = static_cast<Uint32*>(s->pixels);
    const int pitch = s->pitch / 4;
    // A lattice inside a white frame.
    for (int y = 12; y < kCardHeight - 12; ++y)
        for (int x = 12; x < kCardWidth - 12; ++x) {
            // Each test draws diagonal stripes 3 pixels wide, repeating every 16. Adding 1024
            // keeps the left side of % positive, and as a multiple of 16 it doesn't shift the
            // pattern: at x 12, y 211 the difference is -199, and 825 % 16 is 9, no line. Without
            // it the remainder would be -7, which passes as less than 3.
            const bool line = ((x + y) % 16 < 3) || ((x - y + 1024) % 16 < 3);
            if (line) pixels[y * pitch + x] = argb(Palette::hex(Palette::cardBackLattice));
        }
    print(s, "\u2660\u2665", 44, false, kFace, kCardWidth / 2, kCardHeight / 2, true);
    return s;
}

SDL_Surface* CardPainter::blank() const { return cardBase(kFace, kEdge); }

SDL_Surface* CardPainter::disc(int size, std::uint32_t rgb, const std::string& symbol, std::uint32_t ink) const {
    // A shaded disc with a darker rim, so a badge reads as a coin rather than a flat circle.
    SDL_Surface* s = newSurface(size, size);
    if (!s) return nullptr;
    // A radius of half the size turns the rounded square into a circle.
    fillRounded(s, size / 2.0f, 0, darker(rgb));
    // The rim is size / 16 wide in whole pixels: a disc of 64 gets an inner one of 56 placed at 4,
    // 4. Below 16 the rim is 0.
    if (SDL_Surface* face = UiPainter::dot(size - 2 * (size / 16), rgb)) {
        SDL_Rect place{size / 16, size / 16, face->w, face->h};
        SDL_SetSurfaceBlendMode(face, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(face, nullptr, s, &place);
        SDL_FreeSurface(face);
    }
    if (!symbol.empty()) print(s, symbol, size * 5 / 8, true, ink, size / 2, size / 2, true);
    return s;
}
