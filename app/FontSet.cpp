#include "app/FontSet.h"

#include <algorithm>
#include <stdexcept>

FontSet::~FontSet() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

TTF_Font* FontSet::get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(bold ? kBold : kRegular, pixelSize);
    if (!font && bold) font = TTF_OpenFont(kRegular, pixelSize);
    if (!font) throw std::runtime_error(std::string("cannot open the font ") + kRegular + ": " + TTF_GetError());
    fonts_[key] = font;
    return font;
}
