#include "app/TextCache.h"

#include "app/UiPainter.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "app/FontSet.h"

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture);
    SDL_FreeSurface(lastWhite_);
}

// The key holds what changes the picture. A 24 pixel bold text without fitting or wrapping adds
// "24bns" and the alignment number after the separator. The box counts only when fitting or
// wrapping, and white adds nothing.
std::string TextCache::keyOf(const Request& r) {
    std::string key = *r.text;
    key += '\x1f';
    key += std::to_string(r.pixelSize) + (r.bold ? "b" : "r") + (r.bestFit ? "f" : "n") + (r.wrap ? "w" : "s") +
           std::to_string(static_cast<int>(r.align));
    if (r.bestFit || r.wrap) key += std::to_string(r.boxWidth) + "x" + std::to_string(r.boxHeight);
    const SDL_Color c = r.color;
    if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255)
        key += '#' + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ',' +
               std::to_string(c.a);
    return key;
}

const TextCache::Entry* TextCache::get(const Request& request) {
    if (request.text->empty()) return nullptr;
    const std::string key = keyOf(request);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // A text and its drop shadow differ only in colour: the white picture of the one is kept for the other,
    // so the glyphs (and the search for a size that fits) are rendered once for both.
    Request white = request;
    white.color = SDL_Color{255, 255, 255, 255};
    const std::string whiteKey = keyOf(white);
    if (!lastWhite_ || whiteKey != lastWhiteKey_) {
        SDL_FreeSurface(lastWhite_);
        lastWhite_ = render(request);
        lastWhiteKey_ = lastWhite_ ? whiteKey : std::string();
    }
    if (!lastWhite_) return nullptr;
    ++renders_;
    // Coloured in a copy in the format the tint is worked in; a white text is the picture itself.
    const SDL_Color c = request.color;
    SDL_Surface* coloured = nullptr;
    if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) {
        coloured = SDL_ConvertSurfaceFormat(lastWhite_, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!coloured) return nullptr;
        UiPainter::multiply(*coloured, c);
    }
    const SDL_Surface* surface = coloured ? coloured : lastWhite_;
    Entry entry;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, const_cast<SDL_Surface*>(surface));
    entry.width = surface->w;
    entry.height = surface->h;
    entry.lastUsed = frame_;
    SDL_FreeSurface(coloured);
    if (!entry.texture) return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return &(entries_[key] = entry);
}

bool TextCache::wraps(const Request& r, int width) {
    return r.wrap && r.boxWidth > 0 && (width > r.boxWidth || r.text->find('\n') != std::string::npos);
}

SDL_Surface* TextCache::renderAt(const Request& r, int pixelSize) const {
    TTF_Font* font = fonts_.get(pixelSize, r.bold);
    const SDL_Color white{255, 255, 255, 255};
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(font, r.text->c_str(), &width, &height);
    if (wraps(r, width)) {
        const int align = r.align == engine::Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                          : r.align == engine::Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER;
        TTF_SetFontWrappedAlign(font, align);
        return TTF_RenderUTF8_Blended_Wrapped(font, r.text->c_str(), white, static_cast<Uint32>(r.boxWidth));
    }
    return TTF_RenderUTF8_Blended(font, r.text->c_str(), white);
}

bool TextCache::fitsAt(const Request& r, int pixelSize) const {
    // A text on one line is as large as SDL_ttf measures it, so only a wrapped one has to be rendered to
    // be measured; rendering every size the search tries made the start screen's titles slow to appear.
    int width = 0;
    int height = 0;
    const bool measured = TTF_SizeUTF8(fonts_.get(pixelSize, r.bold), r.text->c_str(), &width, &height) == 0;
    if (measured && width > 0 && !wraps(r, width)) return width <= r.boxWidth && height <= r.boxHeight;
    SDL_Surface* candidate = renderAt(r, pixelSize);
    const bool fits = candidate && candidate->w <= r.boxWidth && candidate->h <= r.boxHeight;
    SDL_FreeSurface(candidate);
    return fits;
}

SDL_Surface* TextCache::render(const Request& r) const {
    if (!r.bestFit) return renderAt(r, r.pixelSize);
    // The largest size, not above the wanted one, whose picture fits the box. Most texts fit at the size
    // they ask for, so that is tried first: one measurement instead of a search, and the picture is then
    // rendered at the size the font already has.
    int low = FontSet::kMinSize;
    int high = std::max(low, r.pixelSize);
    if (fitsAt(r, high)) return renderAt(r, high);
    --high;
    int best = 0;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (fitsAt(r, middle)) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return renderAt(r, best > 0 ? best : FontSet::kMinSize);
}

void TextCache::endFrame() {
    ++frame_;
    if (entries_.size() <= kSoftLimit) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry goes once it is more than 240 frames old. If all are recent, the cache stays
        // above its limit.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}
