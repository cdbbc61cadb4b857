#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <filesystem>
#include <set>

// How many colours a written picture holds, sampling every `step`th pixel of every `step`th row: a
// screen drawn for real holds hundreds, a blank or single-colour one a handful. 0 when it cannot be read.
// Header-only, for the screenshot tests that link the SDL front end.
inline std::size_t pictureColours(const std::filesystem::path& file, int step = 3) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return 0;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!pixels) return 0;
    std::set<Uint32> seen;
    for (int y = 0; y < pixels->h; y += step) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        for (int x = 0; x < pixels->w; x += step) seen.insert(row[x] & 0xffffff);
    }
    SDL_FreeSurface(pixels);
    return seen.size();
}
