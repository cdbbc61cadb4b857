/*
 * Opens SDL2_image through SharedLibrary and fills the two function pointers callers use. Failure
 * does not throw: loaded() stays false and error() holds the reason.
 */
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

ImageLibrary::ImageLibrary(const std::vector<std::string>& names) : library_(names) {
    if (!library_.opened()) {
        error_ = "SDL2_image could not be loaded (" + library_.reasons() + ")";
        return;
    }
    // Both functions are required; if the first is missing the second is not looked up, so error_
    // names the first.
    loaded_ = lookUp("IMG_Load_RW", loadRW) && lookUp("IMG_SavePNG", savePng);
}

template <class Function>
bool ImageLibrary::lookUp(const char* name, Function& into) {
    if (!library_.lookUp(name, into)) error_ = std::string("SDL2_image has no ") + name;
    return into != nullptr;
}
