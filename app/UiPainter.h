#pragma once
#include <SDL.h>

#include <cstdint>
#include <string_view>

// Paints the interface pictures named in chrome/Pictures at exactly the size they are drawn, so rounded
// corners, gradients and shadows stay crisp at any window size. `unit` is output pixels per design
// pixel: corner radii and shadow blur are given in design pixels. Pictures are white and greys with
// their own alpha; the node's tint colours them.
class UiPainter {
public:
    // nullptr for a name that is not an interface picture.
    static SDL_Surface* paint(std::string_view name, int width, int height, float unit);
    // The same with a colour multiplied into every pixel, alpha included (see multiply()); the full-window
    // cloth is tinted as it is painted instead of in a second pass over its pixels.
    static SDL_Surface* paintTinted(std::string_view name, int width, int height, float unit, SDL_Color tint);
    static bool paints(std::string_view name);
    // The window-sized cloth tinted, painted straight into ARGB8888 pixels (a locked texture), so it needs
    // no surface of its own and no copy into its texture.
    static void paintFelt(Uint32* pixels, int pitch, int width, int height, SDL_Color tint);
    // Multiplies every pixel of an ARGB8888 surface by the colour (red, green, blue, alpha from 0 to 255).
    static void multiply(SDL_Surface& surface, SDL_Color tint);
    // A round light in a fixed colour with a soft highlight, for the connection indicators and badges.
    static SDL_Surface* dot(int size, std::uint32_t rgb);

private:
    static SDL_Surface* felt(int width, int height, SDL_Color tint);
    static SDL_Surface* bar(int width, int height, float unit);
    static SDL_Surface* panel(int width, int height, float unit);
    static SDL_Surface* inset(int width, int height, float unit);
    static SDL_Surface* button(int width, int height, float unit);
    static SDL_Surface* field(int width, int height, float unit);
    static SDL_Surface* pill(int width, int height);
    static SDL_Surface* dim(int width, int height);
    static SDL_Surface* spinner(int width, int height);
    static SDL_Surface* shadow(int width, int height, float unit);
    static SDL_Surface* ribbon(int width, int height, float unit);
};
