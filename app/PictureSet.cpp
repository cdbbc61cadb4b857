#include "app/PictureSet.h"

#include "app/CardPainter.h"
#include "link/FaceCode.h"

PictureSet::PictureSet(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer) {
    const CardPainter painter(fonts);
    for (std::int32_t code = FaceCode::kFirst; code <= FaceCode::kLast; ++code)
        add(FaceCode::pictureName(code), painter.face(code));
    add(FaceCode::pictureName(FaceCode::kBack), painter.back());
    add("cards/blankcard", painter.blank());
    add("green", painter.disc(64, 0x2ecc71));
    add("yellow", painter.disc(64, 0xf1c40f));
    add("red", painter.disc(64, 0xe74c3c));
    add("coin", painter.disc(96, 0xf2c14e, "\u20b9", 0x6d4c00));
    add("bonus", painter.disc(96, 0x5dade2, "B", 0x0b2e4f));
    add("avatar", painter.disc(128, 0xb0bec5, "\u263a", 0x37474f));
}

PictureSet::~PictureSet() {
    dropScaled();
    for (auto& [name, picture] : pictures_) {
        SDL_DestroyTexture(picture.texture);
        SDL_FreeSurface(picture.surface);
    }
}

void PictureSet::add(const std::string& name, SDL_Surface* surface) {
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        SDL_FreeSurface(surface);
        return;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (auto it = pictures_.find(name); it != pictures_.end()) {
        SDL_DestroyTexture(it->second.texture);
        SDL_FreeSurface(it->second.surface);
    }
    pictures_[name] = Picture{surface, texture};
}

SDL_Texture* PictureSet::find(std::string_view name) const {
    const auto it = pictures_.find(std::string(name));
    return it == pictures_.end() ? nullptr : it->second.texture;
}

SDL_Texture* PictureSet::find(std::string_view name, int width, int height) {
    const auto it = pictures_.find(std::string(name));
    if (it == pictures_.end()) return nullptr;
    const Picture& picture = it->second;
    if (width <= 0 || height <= 0 || (width == picture.surface->w && height == picture.surface->h))
        return picture.texture;
    std::string key = it->first;
    key += '@' + std::to_string(width) + 'x' + std::to_string(height);
    if (auto found = scaled_.find(key); found != scaled_.end()) return found->second;
    if (scaled_.size() >= kMaxScaled) dropScaled();
    SDL_Surface* resized = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, picture.surface->format->format);
    if (!resized) return picture.texture;
    SDL_Texture* texture = nullptr;
    if (SDL_SoftStretchLinear(picture.surface, nullptr, resized, nullptr) == 0)
        texture = SDL_CreateTextureFromSurface(renderer_, resized);
    SDL_FreeSurface(resized);
    if (!texture) return picture.texture;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    scaled_[key] = texture;
    return texture;
}

void PictureSet::dropScaled() {
    for (auto& [key, texture] : scaled_) SDL_DestroyTexture(texture);
    scaled_.clear();
}
