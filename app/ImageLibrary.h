#pragma once
#include "engine/SharedLibrary.h"

#include <SDL.h>

#include <string>
#include <vector>

// SDL2_image opened at run time rather than linked: it brings the PNG, JPEG, TIFF, WebP and JBIG
// libraries, which every start loaded and relocated before the first picture although the app paints
// its own pictures and decodes only the few it receives (an avatar, a document) and writes only
// screenshots. It is opened at the first picture decoded or written. Only those two calls are looked up.
class ImageLibrary {
public:
    // The loader name of the SDL2_image the program was built against (e.g. "libSDL2_image-2.0.so.0").
    static const char* const kBuiltName;

    // The program's one copy, opened on first use and kept for the life of the process. Check loaded().
    static const ImageLibrary& shared();

    // Opens the first of these names that loads; error() says why none did.
    explicit ImageLibrary(const std::vector<std::string>& names);
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }

    // IMG_Load_RW and IMG_SavePNG.
    SDL_Surface* (*loadRW)(SDL_RWops* source, int freeSource) = nullptr;
    int (*savePng)(SDL_Surface* surface, const char* file) = nullptr;

private:
    template <class Function>
    bool lookUp(const char* name, Function& into);

    SharedLibrary library_;
    bool loaded_ = false;
    std::string error_;
};
