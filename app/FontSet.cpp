/*
 * Loads a face's file into a byte vector on first need, opens it from there at the clamped size,
 * and keeps the handle in a map until the destructor closes it.
 */
#include "app/FontSet.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

FontSet::~FontSet() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

const std::vector<char>& FontSet::fileOf(bool bold) {
    std::vector<char>& bytes = bold ? bold_ : regular_;
    if (bytes.empty()) {
        std::ifstream in(bold ? kBold : kRegular, std::ios::binary | std::ios::ate);
        const std::streamsize size = in ? static_cast<std::streamsize>(in.tellg()) : 0;
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            if (!in.read(bytes.data(), size)) bytes.clear();
        }
    }
    return bytes;
}

TTF_Font* FontSet::get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto open = [pixelSize](const std::vector<char>& bytes) -> TTF_Font* {
        if (bytes.empty()) return nullptr;
        // SDL reads these bytes in place without a copy, so the vector must stay unchanged while a
        // font opened on it lives; the destructor closes the fonts before the vectors go.
        SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 hands the stream to SDL_ttf, which closes it.
        return memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
    };
    TTF_Font* font = open(fileOf(bold));
    if (!font && bold) font = open(fileOf(false));
    if (!font) throw std::runtime_error(std::string("cannot open the font ") + kRegular + ": " + TTF_GetError());
    fonts_[key] = font;
    return font;
}
