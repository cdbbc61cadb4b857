/*
 * Supplies SDL textures by picture name, making each one when it is first asked for. Base pictures
 * are painted or decoded once and kept with their surfaces in pictures_; interface pictures known
 * to UiPainter are painted afresh for each size. Sized, tinted and turned versions are cached
 * under text keys that spell out their parameters, and those caches are emptied whole when full or
 * when the unit changes. The set owns the textures it returns, and a later lookup or setUnit() may
 * destroy them, so callers should draw with one before asking for the next.
 */
#include "app/PictureSet.h"

#include <cmath>
#include <cstdio>

#include "app/CardPainter.h"
#include "app/ImageLibrary.h"
#include "app/UiPainter.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "engine/Debug.h"
#include "engine/ReceivedPictures.h"
#include "link/FaceCode.h"

// Registers how to paint each picture without painting any yet. The painters hold a reference to
// the CardPainter, which stays valid because painter_ keeps it on the heap for as long as this set
// lives.
PictureSet::PictureSet(SDL_Renderer* renderer, FontSet& fonts)
    : renderer_(renderer), painter_(std::make_unique<CardPainter>(fonts)) {
    CardPainter& p = *painter_;
    for (std::int32_t code = FaceCode::kFirst; code <= FaceCode::kLast; ++code)
        painters_[FaceCode::pictureName(code)] = [&p, code] { return p.face(code); };
    painters_[FaceCode::pictureName(FaceCode::kBack)] = [&p] { return p.back(); };
    painters_["cards/blankcard"] = [&p] { return p.blank(); };
    painters_["green"] = [] { return UiPainter::dot(64, Palette::hex(Palette::online)); };
    painters_["yellow"] = [] { return UiPainter::dot(64, Palette::hex(Palette::connecting)); };
    painters_["red"] = [] { return UiPainter::dot(64, Palette::hex(Palette::offline)); };
    painters_["coin"] = [&p] {
        return p.disc(96, Palette::hex(Palette::coin), "\u20b9", Palette::hex(Palette::coinInk));
    };
    // Practice chips, told apart from the rupee coin at a glance.
    painters_["chips"] = [&p] {
        return p.disc(96, Palette::hex(Palette::royal), "\u2605", Palette::hex(Palette::check));
    };
    painters_["bonus"] = [&p] {
        return p.disc(96, Palette::hex(Palette::bonus), "B", Palette::hex(Palette::bonusInk));
    };
    painters_["avatar"] = [&p] {
        return p.disc(128, Palette::hex(Palette::avatar), "\u263a", Palette::hex(Palette::avatarInk));
    };
}

// Looks in the cache, then among the painters, then among the received pictures, so a received
// picture cannot replace a painted one of the same name. A failure yields null.
const PictureSet::Picture* PictureSet::picture(std::string_view name) {
    const std::string key(name);
    if (auto it = pictures_.find(key); it != pictures_.end()) return &it->second;
    const auto paint = painters_.find(key);
    if (paint != painters_.end()) {
        add(key, paint->second());
    } else if (SDL_Surface* decoded = decodeReceived(key)) {
        add(key, decoded);
    } else {
        return nullptr;
    }
    // Looked up again rather than assumed, because add() stores nothing when the surface is null
    // or no texture can be made.
    const auto it = pictures_.find(key);
    return it == pictures_.end() ? nullptr : &it->second;
}

// Returns a new surface that the caller owns, or null. Bytes that are not there yet leave no mark,
// so a later call tries again, whereas a failed decode is remembered in undecodable_.
SDL_Surface* PictureSet::decodeReceived(const std::string& name) {
    if (!received_ || !engine::ReceivedPictures::isReceived(name) || undecodable_.contains(name)) return nullptr;
    const std::string* bytes = received_->find(name);
    if (!bytes) return nullptr;
    // SDL2_image is opened here, at the first received picture.
    const ImageLibrary& images = ImageLibrary::shared();
    if (!images.loaded()) {
        engine::Debug::Log("cannot show " + name + ": " + images.error());
        // Remembering the name keeps a picture drawn every frame from repeating the attempt and
        // its log line.
        undecodable_[name] = true;
        return nullptr;
    }
    SDL_Surface* decoded = images.loadRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    // Converted to the format findTinted works in and stretches into; the decoded original is then
    // no longer needed.
    SDL_Surface* pixels = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (decoded) SDL_FreeSurface(decoded);
    if (!pixels) undecodable_[name] = true;
    return pixels;
}

// Has to run before the renderer is destroyed, since SDL frees a renderer's textures with it.
// dropScaled() takes care of the tinted and turned ones as well.
PictureSet::~PictureSet() {
    dropScaled();
    for (auto& [name, picture] : pictures_) {
        SDL_DestroyTexture(picture.texture);
        SDL_FreeSurface(picture.surface);
    }
}

// Takes over the surface in all cases: it is stored, or freed when no texture can be made. It is
// kept beside the texture because find() and findTinted() stretch from its pixels.
void PictureSet::add(const std::string& name, SDL_Surface* surface) {
    if (!surface) return;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) {
        SDL_FreeSurface(surface);
        return;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // A picture already held under this name is released first, or overwriting the entry would
    // leak both its parts.
    if (auto it = pictures_.find(name); it != pictures_.end()) {
        SDL_DestroyTexture(it->second.texture);
        SDL_FreeSurface(it->second.surface);
    }
    pictures_[name] = Picture{surface, texture};
}

// Interface pictures have no size of their own, so a request without one gets the default square.
SDL_Texture* PictureSet::find(std::string_view name) {
    if (UiPainter::paints(name)) return find(name, kSizedDefault, kSizedDefault);
    const Picture* found = picture(name);
    return found ? found->texture : nullptr;
}

// The exact comparison makes a repeated call with the same scale free. Everything derived is
// dropped, because the unit is not part of the cache keys.
void PictureSet::setUnit(float pixelsPerDesignPixel) {
    if (pixelsPerDesignPixel == unit_) return;
    // Interface pictures carry radii and blur in design pixels: a new scale paints them again.
    unit_ = pixelsPerDesignPixel;
    dropScaled();
}

// Paints an interface picture at exactly the size asked for, instead of stretching it, under a key
// such as "ui/dim@640x360".
SDL_Texture* PictureSet::findSized(std::string_view name, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::string key(name);
    key += '@' + std::to_string(width) + 'x' + std::to_string(height);
    if (auto found = scaled_.find(key); found != scaled_.end()) return found->second;
    SDL_Surface* painted = UiPainter::paint(name, width, height, unit_);
    if (!painted) return nullptr;
    // Room is made before the new entry goes in, so the texture about to be returned is not
    // destroyed with the rest. Sized and turned textures count towards one limit together.
    if (scaled_.size() + turned_.size() >= kMaxScaled) dropScaled();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, painted);
    SDL_FreeSurface(painted);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    scaled_[key] = texture;
    return texture;
}

// Returns a picture at the given size, stretched once in software and then kept, so that drawing
// it needs no scaling. If the stretch fails, the unscaled texture is returned and SDL scales it on
// each copy.
SDL_Texture* PictureSet::find(std::string_view name, int width, int height) {
    if (UiPainter::paints(name)) return findSized(name, width, height);
    const Picture* painted = this->picture(name);
    if (!painted) return nullptr;
    const Picture& picture = *painted;
    // A size of zero or less means no particular size here, while findSized() answers it with
    // null.
    if (width <= 0 || height <= 0 || (width == picture.surface->w && height == picture.surface->h))
        return picture.texture;
    std::string key(name);
    key += '@' + std::to_string(width) + 'x' + std::to_string(height);
    if (auto found = scaled_.find(key); found != scaled_.end()) return found->second;
    if (scaled_.size() + turned_.size() >= kMaxScaled) dropScaled();
    // Created in the source's own format, since SDL's software stretch needs the same format on
    // both sides.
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

// Returns the picture with the tint worked into its pixels, or null, on which the renderer falls
// back to modulating the plain one. Pure white needs no work and shares the untinted texture.
SDL_Texture* PictureSet::findTinted(std::string_view name, int width, int height, SDL_Color tint) {
    if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return find(name, width, height);
    if (width <= 0 || height <= 0) return nullptr;
    // Room for '#', eight hex digits and the terminator, 10 of the 12 bytes. A tint of 255, 128,
    // 0, 255 at 48x48 makes the key "coin@48x48#ff8000ff".
    char colour[12];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x%02x", tint.r, tint.g, tint.b, tint.a);
    std::string key(name);
    key += '@' + std::to_string(width) + 'x' + std::to_string(height) + colour;
    if (auto found = tinted_.find(key); found != tinted_.end()) return found->second;
    if (name == Pictures::felt) {
        SDL_Texture* cloth = keepTinted(key, feltTexture(width, height, tint));
        // An opaque cloth covers what is under it: copied without blending, at half the cost a frame.
        if (cloth && tint.a == 255) SDL_SetTextureBlendMode(cloth, SDL_BLENDMODE_NONE);
        return cloth;
    }
    SDL_Surface* base = nullptr;
    if (UiPainter::paints(name)) {
        base = UiPainter::paintTinted(name, width, height, unit_, tint);
    } else if (const Picture* painted = picture(name)) {
        base = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (base && SDL_SoftStretchLinear(painted->surface, nullptr, base, nullptr) != 0) {
            SDL_FreeSurface(base);
            base = nullptr;
        }
    }
    if (!base) return nullptr;
    // Painted and stretched pictures already have the format the tint is worked in; only others are copied.
    SDL_Surface* pixels = base;
    // After this step base must not be used again: it is either the same surface as pixels or
    // already freed.
    if (base->format->format != SDL_PIXELFORMAT_ARGB8888) {
        pixels = SDL_ConvertSurfaceFormat(base, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(base);
    }
    if (!pixels) return nullptr;
    // paintTinted() has already been given the tint, so multiplying its result as well would apply
    // it twice.
    if (!UiPainter::paints(name)) UiPainter::multiply(*pixels, tint);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    SDL_FreeSurface(pixels);
    return keepTinted(key, texture);
}

// Takes ownership of the texture and passes null through, so callers need not check first.
// Emptying the cache before inserting keeps the new texture alive. The limit is the same number as
// for scaled_, but counted separately.
SDL_Texture* PictureSet::keepTinted(const std::string& key, SDL_Texture* texture) {
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Tints that change every frame (a fade) would fill the cache; it is emptied as the scaled one is.
    if (tinted_.size() >= kMaxScaled) dropTinted();
    tinted_[key] = texture;
    return texture;
}

// Paints the cloth straight into the texture's locked memory, which saves a window-sized surface
// and its upload. The pitch is in bytes and may be larger than width * 4, so rows must be stepped
// by it.
SDL_Texture* PictureSet::feltTexture(int width, int height, SDL_Color tint) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }
    UiPainter::paintFelt(static_cast<Uint32*>(pixels), pitch, width, height, tint);
    SDL_UnlockTexture(texture);
    return texture;
}

void PictureSet::dropTinted() {
    for (auto& [key, texture] : tinted_) SDL_DestroyTexture(texture);
    tinted_.clear();
}

// Releases everything derived from a size, tint or angle; the base pictures stay. Texture pointers
// handed out from these caches are dead afterwards.
void PictureSet::dropScaled() {
    dropTinted();
    for (auto& [key, texture] : scaled_) SDL_DestroyTexture(texture);
    scaled_.clear();
    for (auto& [key, turned] : turned_) SDL_DestroyTexture(turned.texture);
    turned_.clear();
}

// Renders the picture once, turned, into a transparent texture big enough for its corners, and
// reports that texture's size. The out values are left untouched when it returns null.
SDL_Texture* PictureSet::findTurned(std::string_view name, int width, int height, float degrees, int& outWidth,
                                    int& outHeight) {
    // Tenths of a degree are as fine as anyone sees; a tween's angles share entries.
    const long tenths = std::lround(degrees * 10);
    std::string key(name);
    key += '@' + std::to_string(width) + 'x' + std::to_string(height) + 'r' + std::to_string(tenths);
    if (auto found = turned_.find(key); found != turned_.end()) {
        outWidth = found->second.width;
        outHeight = found->second.height;
        return found->second.texture;
    }
    SDL_Texture* source = find(name, width, height);
    if (!source || width <= 0 || height <= 0) return nullptr;
    if (turned_.size() + scaled_.size() >= kMaxScaled) {
        dropScaled();
        // The source may itself have been in scaled_ and destroyed just now, so the old pointer
        // must not be used.
        source = find(name, width, height);
    }
    const double radians = tenths / 10.0 * M_PI / 180.0;
    const double c = std::fabs(std::cos(radians));
    const double s = std::fabs(std::sin(radians));
    // The bounding box of the turned picture plus 2 pixels, which leaves a clear border around the
    // edges. 100x50 at 30 degrees: 86.6 + 25 rounds up to 112, so 114 wide, and 50 + 43.3 rounds
    // up to 94, so 96 high.
    const int boxWidth = static_cast<int>(std::ceil(width * c + height * s)) + 2;
    const int boxHeight = static_cast<int>(std::ceil(width * s + height * c)) + 2;
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, boxWidth, boxHeight);
    if (!target) return nullptr;
    // This may run in the middle of drawing a frame, so the current target and blend mode are
    // saved and put back below, whether or not the drawing succeeds.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode previousBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer_, &previousBlend);
    bool drawn = SDL_SetRenderTarget(renderer_, target) == 0;
    if (drawn) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Copied as it is (no blending onto the transparent box, which would darken the edges).
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        // The source is shared with ordinary draws, which leave their tint on it; without the
        // reset that tint would be baked into the turned copy.
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        const SDL_Rect place{(boxWidth - width) / 2, (boxHeight - height) / 2, width, height};
        // Uses the rounded angle, so the stored picture matches its key and not the first angle
        // that happened to ask for it.
        drawn = SDL_RenderCopyEx(renderer_, source, nullptr, &place, tenths / 10.0, nullptr, SDL_FLIP_NONE) == 0;
        // The same texture is handed out by find(), whose callers expect it to blend.
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    }
    // The target is switched back before the texture is destroyed on failure or drawn from on
    // success.
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetRenderDrawBlendMode(renderer_, previousBlend);
    if (!drawn) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    turned_[key] = Turned{target, boxWidth, boxHeight};
    outWidth = boxWidth;
    outHeight = boxHeight;
    return target;
}
