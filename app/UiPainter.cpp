#include "app/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "chrome/Palette.h"
#include "chrome/Pictures.h"

namespace {

SDL_Surface* newSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // SDL clears a new surface's pixels itself; clearing them again cost a pass over every painted picture.
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Out-of-range values are clamped, so shaders may overshoot 1. Adding 0.5 rounds to the nearest
// step: 0.5 becomes 128.
Uint8 byte(float v) { return static_cast<Uint8>(clamp01(v) * 255.0f + 0.5f); }

// Packs alpha, red, green and blue from the top byte down. The shade is not multiplied by the
// alpha: grey(1, 0.5) is 0x80FFFFFF.
Uint32 grey(float shade, float alpha) {
    const Uint32 g = byte(shade);
    return (static_cast<Uint32>(byte(alpha)) << 24) | (g << 16) | (g << 8) | g;
}

// Signed distance from a pixel centre to a rounded rectangle of the whole surface: negative inside.
float roundedDistance(float px, float py, float width, float height, float radius) {
    // qx and qy measure how far the point lies beyond the rectangle joining the corner centres. In
    // a 100 by 40 surface with radius 10, the point (95, 35) gives 5 and 5, so the distance is
    // 7.07 - 10 = -2.93, just inside the corner.
    const float qx = std::fabs(px - width / 2) - (width / 2 - radius);
    const float qy = std::fabs(py - height / 2) - (height / 2 - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Visits every pixel with its centre and writes what the shader returns. A template, so each shader is
// inlined into its loop: the full-window felt is painted before the first picture, and a call per pixel
// through a std::function made it a good part of the start-up.
template <class Shader>
void shade(SDL_Surface* s, Shader&& shader) {
    if (!s) return;
    auto* pixels = static_cast<Uint32*>(s->pixels);
    const int pitch = s->pitch / 4;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) pixels[y * pitch + x] = shader(x + 0.5f, y + 0.5f);
}

// A cheap repeatable noise in [0, 1) for the cloth's fibres.
float noise(int x, int y) {
    // Unsigned arithmetic wraps by definition, so the same pixel gets the same value on each
    // repaint.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65536.0f;
}

// Limits the radius to half the shorter side so that corners cannot overlap: 16 wanted on a 20
// pixel high shape gives 10.
float radiusFor(float wanted, int width, int height) { return std::min({wanted, width / 2.0f, height / 2.0f}); }

constexpr SDL_Color kWhite{255, 255, 255, 255};

Uint32 tinted(Uint32 p, SDL_Color tint) {
    const Uint32 a = ((p >> 24) & 0xff) * tint.a / 255;
    const Uint32 r = ((p >> 16) & 0xff) * tint.r / 255;
    const Uint32 g = ((p >> 8) & 0xff) * tint.g / 255;
    const Uint32 b = (p & 0xff) * tint.b / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

// Tests only the prefix, so paint() can still return null for a name accepted here.
bool UiPainter::paints(std::string_view name) { return name.substr(0, 3) == "ui/"; }

SDL_Surface* UiPainter::paintTinted(std::string_view name, int width, int height, float unit, SDL_Color tint) {
    if (name == Pictures::felt) return felt(width, height, tint);
    SDL_Surface* painted = paint(name, width, height, unit);
    if (painted) multiply(*painted, tint);
    return painted;
}

void UiPainter::multiply(SDL_Surface& surface, SDL_Color tint) {
    // Each channel's 256 products are worked out once, so a pixel costs four look-ups instead of four
    // multiplications and divisions: the same bytes as tinted() gives.
    Uint32 alpha[256];
    Uint32 red[256];
    Uint32 green[256];
    Uint32 blue[256];
    for (Uint32 v = 0; v < 256; ++v) {
        alpha[v] = (v * tint.a / 255) << 24;
        red[v] = (v * tint.r / 255) << 16;
        green[v] = (v * tint.g / 255) << 8;
        blue[v] = v * tint.b / 255;
    }
    SDL_LockSurface(&surface);
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            const Uint32 p = row[x];
            row[x] = alpha[p >> 24] | red[(p >> 16) & 0xff] | green[(p >> 8) & 0xff] | blue[p & 0xff];
        }
    }
    SDL_UnlockSurface(&surface);
}

SDL_Surface* UiPainter::paint(std::string_view name, int width, int height, float unit) {
    if (name == Pictures::felt) return felt(width, height, kWhite);
    if (name == Pictures::bar) return bar(width, height, unit);
    if (name == Pictures::panel || name == Pictures::raised) return panel(width, height, unit);
    if (name == Pictures::inset) return inset(width, height, unit);
    if (name == Pictures::button) return button(width, height, unit);
    if (name == Pictures::field) return field(width, height, unit);
    if (name == Pictures::pill) return pill(width, height);
    if (name == Pictures::dim) return dim(width, height);
    if (name == Pictures::spinner) return spinner(width, height);
    if (name == Pictures::shadow) return shadow(width, height, unit);
    if (name == Pictures::ribbon) return ribbon(width, height, unit);
    if (name == Pictures::dot) return dot(std::min(width, height), Palette::hex(Palette::onDark));
    return nullptr;
}

SDL_Surface* UiPainter::felt(int width, int height, SDL_Color tint) {
    SDL_Surface* s = newSurface(width, height);
    if (s) paintFelt(static_cast<Uint32*>(s->pixels), s->pitch, width, height, tint);
    return s;
}

namespace {

// Four lanes of the cloth's arithmetic (SSE2 on x86-64, NEON on ARM): the same operations in the same
// order as for one pixel, so every lane gives exactly the bytes the one-pixel formula gives.
using Floats = float __attribute__((vector_size(16)));
using Words = std::uint32_t __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));

Floats choose(Ints mask, Floats yes, Floats no) {
    return reinterpret_cast<Floats>((mask & reinterpret_cast<Ints>(yes)) | (~mask & reinterpret_cast<Ints>(no)));
}

// noise() of four pixels whose first hashing sums are given.
Floats noise4(Words h) {
    h = (h ^ (h >> 13)) * 1274126177u;
    const Ints low = reinterpret_cast<Ints>((h ^ (h >> 16)) & 0xffffu);
    return __builtin_convertvector(low, Floats) / 65536.0f;
}

// The grey of one pixel of the cloth (as a byte), from its dx, dy, noise and whether it is on a weave line.
float feltShade(float dx, float dy, float fibre, bool line) {
    const float d = std::min(1.0f, dx * dx + dy * dy);
    const float weave = (fibre - 0.5f) * 0.05f + (line ? 0.012f : 0.0f);
    return 1.0f - 0.5f * d + weave;
}

}  // namespace

void UiPainter::paintFelt(Uint32* pixels, int pitch, int width, int height, SDL_Color tint) {
    // The cloth fills the window and is painted before the first picture, so its loop does the least per
    // pixel: every pixel is an opaque grey, whose 256 tinted colours are worked out first; what depends on
    // the column or the row alone is worked out once per column or row; four pixels go at a time.
    Uint32 colourOf[256];
    for (Uint32 shade = 0; shade < 256; ++shade)
        colourOf[shade] = tinted(0xff000000u | (shade << 16) | (shade << 8) | shade, tint);
    const float cx = width / 2.0f;
    const float cy = height * 0.42f;
    const std::size_t columns = static_cast<std::size_t>(std::max(width, 0));
    std::vector<float> across(columns);
    std::vector<std::uint32_t> columnHash(columns);
    std::vector<std::int32_t> columnThird(columns);
    for (int ix = 0; ix < width; ++ix) {
        across[ix] = (ix + 0.5f - cx) / (width * 0.62f);
        columnHash[ix] = static_cast<std::uint32_t>(ix) * 374761393u;
        columnThird[ix] = ix % 3;
    }
    const int whole = width - width % 4;
    for (int iy = 0; iy < height; ++iy) {
        // A lamp over the table: lit in the middle, falling off to the rails, with a fine weave.
        const float dy = (iy + 0.5f - cy) / (height * 0.75f);
        const std::uint32_t rowHash = static_cast<std::uint32_t>(iy) * 668265263u;
        // (ix + iy) % 3 == 0 exactly where ix % 3 is this row's phase.
        const std::int32_t phase = (3 - iy % 3) % 3;
        Uint32* row = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(pixels) + iy * pitch);
        const Floats dy4 = {dy, dy, dy, dy};
        for (int ix = 0; ix < whole; ix += 4) {
            Floats dx;
            Words h;
            Ints third;
            std::memcpy(&dx, &across[ix], sizeof dx);
            std::memcpy(&h, &columnHash[ix], sizeof h);
            std::memcpy(&third, &columnThird[ix], sizeof third);
            const Floats sum = dx * dx + dy4 * dy4;
            const Floats one = {1.0f, 1.0f, 1.0f, 1.0f};
            const Floats d = choose(sum < one, sum, one);
            const Floats line = choose(third == phase, Floats{0.012f, 0.012f, 0.012f, 0.012f}, Floats{});
            const Floats weave = (noise4(h + rowHash) - 0.5f) * 0.05f + line;
            Floats v = 1.0f - 0.5f * d + weave;
            v = choose(v < 0.0f, Floats{}, choose(1.0f < v, one, v));
            const Ints shade = __builtin_convertvector(v * 255.0f + 0.5f, Ints);
            for (int lane = 0; lane < 4; ++lane) row[ix + lane] = colourOf[static_cast<Uint8>(shade[lane])];
        }
        for (int ix = whole; ix < width; ++ix)
            row[ix] = colourOf[byte(feltShade(across[ix], dy, noise(ix, iy), (ix + iy) % 3 == 0))];
    }
}

SDL_Surface* UiPainter::bar(int width, int height, float unit) {
    SDL_Surface* s = newSurface(width, height);
    // At least one pixel, so the seam does not vanish in a small window.
    const float seam = std::max(1.0f, 2 * unit);
    shade(s, [&](float, float y) {
        if (y < seam || y > height - seam) return grey(0.95f, 1);  // a light seam along both edges
        return grey(0.9f - 0.25f * (y / height), 1);
    });
    return s;
}

SDL_Surface* UiPainter::panel(int width, int height, float unit) {
    SDL_Surface* s = newSurface(width, height);
    const float r = radiusFor(16 * unit, width, height);
    const float edge = std::max(1.0f, unit);
    shade(s, [&](float x, float y) {
        const float d = roundedDistance(x, y, width, height, r);
        // Coverage from the signed distance: full from half a pixel inside, 0.5 exactly on the
        // edge and none from half a pixel outside.
        const float cover = clamp01(0.5f - d);
        if (cover <= 0) return grey(0, 0);
        float v = 1.0f - 0.13f * (y / height);
        // The rim is tested first, so the lit strip starts beneath it and does not replace it at
        // the top.
        if (d > -edge)
            v *= 0.8f;  // a thin darker rim
        else if (y < 2.5f * edge)
            v = 1.0f;  // lit top edge
        return grey(v, cover);
    });
    return s;
}

SDL_Surface* UiPainter::inset(int width, int height, float unit) {
    SDL_Surface* s = newSurface(width, height);
    const float r = radiusFor(14 * unit, width, height);
    const float depth = 10 * unit;
    shade(s, [&](float x, float y) {
        const float d = roundedDistance(x, y, width, height, r);
        const float cover = clamp01(0.5f - d);
        if (cover <= 0) return grey(0, 0);
        // Darker under the top lip, a catch of light on the bottom edge.
        float v = 0.72f + 0.28f * clamp01(y / depth);
        if (y > height - std::max(1.0f, unit) * 1.5f) v = 1.0f;
        return grey(v, cover);
    });
    return s;
}

SDL_Surface* UiPainter::button(int width, int height, float unit) {
    SDL_Surface* s = newSurface(width, height);
    const float r = radiusFor(14 * unit, width, height);
    const float lip = std::max(2.0f, 4 * unit);
    const float shine = std::max(1.0f, 1.5f * unit);
    shade(s, [&](float x, float y) {
        const float d = roundedDistance(x, y, width, height, r);
        const float cover = clamp01(0.5f - d);
        if (cover <= 0) return grey(0, 0);
        const float t = y / height;
        // A glossy upper half, a deeper lower half and a darker lip along the bottom.
        float v = t < 0.5f ? 1.0f - 0.08f * t : 0.86f - 0.1f * (t - 0.5f);
        if (y > height - lip) v = 0.62f;
        // The distance test keeps the highlight off the outline, so it follows the rounded
        // corners.
        if (y < shine + 1 && d < -shine) v = 1.0f;
        return grey(v, cover);
    });
    return s;
}

SDL_Surface* UiPainter::field(int width, int height, float unit) {
    SDL_Surface* s = newSurface(width, height);
    const float r = radiusFor(10 * unit, width, height);
    const float edge = std::max(1.0f, unit);
    const float depth = 6 * unit;
    shade(s, [&](float x, float y) {
        const float d = roundedDistance(x, y, width, height, r);
        const float cover = clamp01(0.5f - d);
        if (cover <= 0) return grey(0, 0);
        // The border is one flat shade; the gradient applies only inside it.
        if (d > -edge) return grey(0.62f, cover);
        return grey(0.9f + 0.1f * clamp01(y / depth), cover);
    });
    return s;
}

SDL_Surface* UiPainter::pill(int width, int height) {
    SDL_Surface* s = newSurface(width, height);
    // Half the shorter side as radius turns the ends into half circles.
    const float r = std::min(width, height) / 2.0f;
    shade(s, [&](float x, float y) {
        const float cover = clamp01(0.5f - roundedDistance(x, y, width, height, r));
        return grey(1.0f - 0.15f * (y / height), cover);
    });
    return s;
}

SDL_Surface* UiPainter::dim(int width, int height) {
    SDL_Surface* s = newSurface(width, height);
    shade(s, [&](float x, float y) {
        const float dx = (x - width / 2.0f) / (width / 2.0f);
        const float dy = (y - height / 2.0f) / (height / 2.0f);
        // Black whose alpha grows outwards: 0.55 in the centre, 0.675 at the middle of a side and
        // 0.8 in the corners, where the squares add up to 2.
        return grey(0, 0.55f + 0.25f * clamp01((dx * dx + dy * dy) / 2));
    });
    return s;
}

SDL_Surface* UiPainter::spinner(int width, int height) {
    SDL_Surface* s = newSurface(width, height);
    constexpr int kDashes = 12;
    const float radius = std::min(width, height) / 2.0f;
    const float inner = radius * 0.52f;
    const float outer = radius * 0.92f;
    const float halfWidth = radius * 0.085f;
    const float cx = width / 2.0f;
    const float cy = height / 2.0f;
    shade(s, [&](float x, float y) {
        const float dx = x - cx;
        const float dy = y - cy;
        // The nearest dash's axis, then the distance to that capsule.
        const float angle = std::atan2(dy, dx);
        const float step = 2 * static_cast<float>(M_PI) / kDashes;
        // atan2 can return negative angles, so kDashes is added before the remainder. Straight up
        // is -90 degrees, which rounds to -3 and becomes dash 9.
        const int index = static_cast<int>(std::lround(angle / step) + kDashes) % kDashes;
        const float axis = index * step;
        const float ux = std::cos(axis);
        const float uy = std::sin(axis);
        // Clamping the projection to the dash's ends makes the distance below that of a capsule
        // with round caps.
        const float along = std::clamp(dx * ux + dy * uy, inner, outer);
        const float d = std::hypot(dx - ux * along, dy - uy * along) - halfWidth;
        const float cover = clamp01(0.5f - d);
        // The head of the turn is solid, the tail fades.
        const float fade = 0.15f + 0.85f * static_cast<float>(index) / (kDashes - 1);
        return grey(1, cover * fade);
    });
    return s;
}

SDL_Surface* UiPainter::shadow(int width, int height, float unit) {
    SDL_Surface* s = newSurface(width, height);
    const float blur = 12 * unit;
    const float r = radiusFor(16 * unit + blur, width, height);
    shade(s, [&](float x, float y) {
        // Distance into the blur band from the edge of the shape the shadow belongs to.
        const float d = roundedDistance(x, y, width, height, r) + blur;
        const float t = clamp01(0.5f - d / (2 * blur));
        // A smoothstep across the band: alpha is 0 at the surface's edge, 0.21 at the shape's edge
        // and 0.42 from one blur width further in.
        return grey(0, 0.42f * t * t * (3 - 2 * t));
    });
    return s;
}

SDL_Surface* UiPainter::ribbon(int width, int height, float unit) {
    SDL_Surface* s = newSurface(width, height);
    const float notch = std::min(height * 0.6f, 18 * unit);
    shade(s, [&](float x, float y) {
        // A band with a V cut into each end.
        const float fromEnd = std::min(x, width - x);
        const float off = std::fabs(y - height / 2.0f) / (height / 2.0f);
        // The cut is deepest at mid-height and zero at the top and bottom. With a notch of 18, the
        // middle loses 18 pixels at each end and a row halfway to the edge loses 9.
        const float cut = notch * (1 - off);
        const float cover =
            clamp01(fromEnd - cut + 0.5f) * clamp01(height / 2.0f - std::fabs(y - height / 2.0f) + 0.5f);
        float v = 1.0f - 0.22f * (y / height);
        if (y < 1.5f * unit) v = 1.0f;
        return grey(v, cover);
    });
    return s;
}

SDL_Surface* UiPainter::dot(int size, std::uint32_t rgb) {
    SDL_Surface* s = newSurface(size, size);
    const float r = size / 2.0f;
    // Splits 0xRRGGBB into channels, since this picture carries its own colour instead of a grey.
    const float red = ((rgb >> 16) & 0xff) / 255.0f;
    const float green = ((rgb >> 8) & 0xff) / 255.0f;
    const float blue = (rgb & 0xff) / 255.0f;
    shade(s, [&](float x, float y) {
        const float d = std::hypot(x - r, y - r) - r;
        const float cover = clamp01(0.5f - d);
        // Lit from the upper left.
        const float lx = (x - r * 0.7f) / r;
        const float ly = (y - r * 0.6f) / r;
        const float light = 0.78f + 0.22f * (1 - clamp01(lx * lx + ly * ly));
        // The glint is 0.5 at its centre and fades to nothing within 0.3 of the radius.
        const float glint = clamp01(1 - std::hypot(x - r * 0.7f, y - r * 0.62f) / (r * 0.3f)) * 0.5f;
        // Mixes the lit channel towards white: 0.6 with a glint of 0.5 gives 0.8.
        auto channel = [&](float c) { return byte(c * light + (1 - c * light) * glint); };
        return (static_cast<Uint32>(byte(cover)) << 24) | (static_cast<Uint32>(channel(red)) << 16) |
               (static_cast<Uint32>(channel(green)) << 8) | channel(blue);
    });
    return s;
}
