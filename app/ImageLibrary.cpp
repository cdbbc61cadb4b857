#include "app/ImageLibrary.h"

#ifndef RUMMY_SDL2_IMAGE_SONAME
#define RUMMY_SDL2_IMAGE_SONAME "libSDL2_image-2.0.so.0"
#endif

const char* const ImageLibrary::kBuiltName = RUMMY_SDL2_IMAGE_SONAME;

const ImageLibrary& ImageLibrary::shared() {
    // The build's own name, then the one an Android build packs into the app.
    static const ImageLibrary library({kBuiltName, "libSDL2_image.so"});
    return library;
}

ImageLibrary::ImageLibrary(const std::vector<std::string>& names) {
    void* library = nullptr;
    std::string reasons;
    for (const std::string& name : names) {
        // Never unloaded: surfaces it decoded may carry its callbacks.
        if ((library = SDL_LoadObject(name.c_str()))) break;
        reasons += (reasons.empty() ? "" : "; ") + std::string(SDL_GetError());
    }
    if (!library) {
        error_ = "SDL2_image could not be loaded (" + reasons + ")";
        return;
    }
    loaded_ = lookUp(library, "IMG_Load_RW", loadRW) && lookUp(library, "IMG_SavePNG", savePng);
}

template <class Function>
bool ImageLibrary::lookUp(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    if (!into) error_ = std::string("SDL2_image has no ") + name;
    return into != nullptr;
}
