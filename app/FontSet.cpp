/*
 * Hands out one font per face, resized on demand. get() opens a face on first use from the mapping
 * that fileOf() makes, and later calls only change its size, so a pointer returned earlier changes
 * size too. The mappings must outlive the fonts reading them.
 */
#include "app/FontSet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

FontSet::~FontSet() {
    // The fonts read from the mappings until they are closed.
    for (const Face* face : {&regularFace_, &boldFace_})
        if (face->font) TTF_CloseFont(face->font);
    for (const Mapping* file : {&regular_, &bold_})
        if (file->bytes) munmap(const_cast<void*>(file->bytes), file->size);
}

const FontSet::Mapping& FontSet::fileOf(bool bold) {
    Mapping& file = bold ? bold_ : regular_;
    if (file.bytes) return file;
    const int fd = open(bold ? kBold : kRegular, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return file;
    struct stat status {};
    // An empty file cannot be mapped, and SDL_RWFromConstMem takes the size as an int.
    if (fstat(fd, &status) == 0 && status.st_size > 0 && status.st_size <= INT_MAX) {
        void* bytes = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes != MAP_FAILED) file = Mapping{bytes, static_cast<std::size_t>(status.st_size)};
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    return file;
}

TTF_Font* FontSet::get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    Face& face = bold ? boldFace_ : regularFace_;
    if (!face.font) {
        auto openFrom = [pixelSize](const Mapping& file) -> TTF_Font* {
            if (!file.bytes) return nullptr;
            SDL_RWops* memory = SDL_RWFromConstMem(file.bytes, static_cast<int>(file.size));
            // The 1 makes SDL_ttf free the RWops with the font; the mapped bytes remain ours.
            return memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
        };
        face.font = openFrom(fileOf(bold));
        if (!face.font && bold) face.font = openFrom(fileOf(false));
        if (!face.font)
            throw std::runtime_error(std::string("cannot open the font ") + kRegular + ": " + TTF_GetError());
        face.size = pixelSize;
    }
    // The size is recorded only on success, so a failed change is tried again next time.
    if (face.size != pixelSize && TTF_SetFontSize(face.font, pixelSize) == 0) face.size = pixelSize;
    return face.font;
}
