/*
 * Turns the engine's node trees into SDL draw calls. draw() clears the target and walks each root
 * through drawNode, which works out the node's style and pixel box, draws its picture and its
 * field or text, then passes the style on to the children. Dim layers met on the way are queued in
 * layers_ and walked afterwards, with the notice last. Shapes end in fill() or copy(), which also
 * keep the cost counters. Textures come from PictureSet and TextCache; the one texture owned here
 * is the white pixel. setViewport() must have supplied the current scale before draw(), since
 * boxes, fonts and shadows are all sized by it.
 */
#include "app/NodeRenderer.h"

#include <algorithm>
#include <cmath>

#include "app/InputBridge.h"
#include "app/PictureSet.h"
#include "app/TextCache.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "engine/Engine.h"
#include "engine/Node.h"

using engine::Color;
using engine::Node;

namespace {

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Clamps first, because casting a float outside 0 to 255 to Uint8 is undefined, then rounds to
// nearest: 0.5 becomes 127.5 + 0.5 = 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// SDL keeps the modulation on the texture until it is set again, so with shared cached textures
// each draw sets its own first, even when it wants plain white.
void setModulation(SDL_Texture* texture, Color c) {
    SDL_SetTextureColorMod(texture, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(texture, channel(c.a));
}

// Counts code points by skipping continuation bytes (10xxxxxx): "é" is the two bytes c3 a9 and
// counts as 1.
std::size_t utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80) ++n;
    return n;
}

}  // namespace

// Keeps the renderer pointer and both references without owning them, so all three must outlive
// this object.
NodeRenderer::NodeRenderer(SDL_Renderer* renderer, TextCache& texts, PictureSet& pictures)
    : renderer_(renderer), texts_(texts), pictures_(pictures) {
    // One white pixel, stretched and tinted, draws every plain and rotated rectangle.
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    // The pixel is white in all channels, so modulation alone decides the colour drawn. The 4
    // passed below is the pitch: one row of one four-byte pixel.
    const Uint32 pixel = 0xffffffff;
    if (white_) {
        SDL_UpdateTexture(white_, nullptr, &pixel, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
}

// The picture set needs the scale as well, because it paints interface pictures with radii in
// design pixels; a changed scale empties its sized caches.
void NodeRenderer::setViewport(const Viewport& viewport) {
    viewport_ = viewport;
    pictures_.setUnit(viewport.scale);
}

// Must run while the renderer still exists, because SDL frees a renderer's textures together with
// it.
NodeRenderer::~NodeRenderer() {
    if (white_) SDL_DestroyTexture(white_);
}

// Design units to output pixels: with scale 1.5 and offsetX 20, x = 100 lands at 170 and a width
// of 40 becomes 60. The offset moves positions and never sizes.
SDL_FRect NodeRenderer::toPixels(const engine::Rect& r) const {
    return {r.x * viewport_.scale + viewport_.offsetX, r.y * viewport_.scale + viewport_.offsetY,
            r.width * viewport_.scale, r.height * viewport_.scale};
}

void NodeRenderer::draw(const engine::Engine& engine, const InputBridge* input, const std::string& notice) {
    // Taken once per picture, so whatever blinks in it uses the same moment.
    clock_ = engine.time();
    quads_ = 0;
    pixels_ = 0;
    // The clear is opaque black over the whole target, which also covers margins outside the
    // design area. It is not part of the quad and pixel counts.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The queue holds raw node pointers, so it is emptied before each walk and refilled from the
    // trees as they are now.
    layers_.clear();
    for (const Node* root : engine.drawOrder()) drawNode(*root, Style{}, input);
    // Index loop: a layer may hold a further layer, which is drawn inline.
    for (std::size_t i = 0; i < layers_.size(); ++i) drawNode(*layers_[i].node, layers_[i].style, input);
    drawNotice(notice);
    // Comes after the notice, whose text is the last one asked for in a picture.
    texts_.endFrame();
}

// Draws a plain colour box. The turned case goes through copy(), which counts it; the plain case
// below has to count itself.
void NodeRenderer::fill(const SDL_FRect& box, Color color, float rotation) {
    if (color.a <= 0 || !white_) return;
    if (rotation != 0) {
        setModulation(white_, color);
        copy(white_, nullptr, box, rotation);
        return;
    }
    // Plain rectangles are fills: an opaque one is a straight write, far cheaper than a blend.
    const SDL_Rect whole = snapped(box);
    SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    SDL_RenderFillRect(renderer_, &whole);
    ++quads_;
    pixels_ += static_cast<double>(whole.w) * whole.h;
}

// Rounds the two edges rather than the size, so boxes that share an edge meet without a gap or
// overlap. For x = 10.4 and w = 20.3 the edges are 10 and 31, giving width 21, and a neighbour
// starting at 30.7 also starts at 31.
SDL_Rect NodeRenderer::snapped(const SDL_FRect& box) {
    const int left = static_cast<int>(std::lround(box.x));
    const int top = static_cast<int>(std::lround(box.y));
    return {left, top, static_cast<int>(std::lround(box.x + box.w)) - left,
            static_cast<int>(std::lround(box.y + box.h)) - top};
}

// Rotation is in degrees, as SDL takes it. The centre is relative to the box's top left corner,
// null meaning the middle of the box, and it plays no part when nothing is turned. A null source
// copies the whole texture.
void NodeRenderer::copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& box, float rotation,
                        const SDL_FPoint* centre) {
    ++quads_;
    pixels_ += static_cast<double>(box.w) * box.h;
    if (rotation == 0) {
        // Whole pixels, so a texture of the box's size is copied without any scaling.
        const SDL_Rect whole = snapped(box);
        SDL_RenderCopy(renderer_, texture, source, &whole);
    } else {
        SDL_RenderCopyExF(renderer_, texture, source, &box, rotation, centre, SDL_FLIP_NONE);
    }
}

namespace {

// Dim layers are recognised by their picture name alone, so a node that uses this picture for
// anything else is also held back to the second pass.
bool isDimLayer(const Node& node) { return node.image() && node.image()->sprite == Pictures::dim; }

bool castsShadow(const std::string& picture) { return picture == Pictures::raised || picture == Pictures::button; }

}  // namespace

void NodeRenderer::drawNode(const Node& node, Style inherited, const InputBridge* input) {
    // Returning here skips the children too, so an inactive or destroyed node hides its whole
    // subtree.
    if (!node.activeSelf() || node.destroyed()) return;
    // The held style is the inherited one, before this node's rotation is added, so the second
    // pass adds it exactly once. Setting inLayer is essential: without it the second pass would
    // queue the same node again and its loop would never end.
    if (!inherited.inLayer && isDimLayer(node)) {
        Style held = inherited;
        held.inLayer = true;
        layers_.push_back({&node, held});
        return;
    }
    Style style = inherited;
    // Rotations add up down the tree: a child at 5 degrees under a parent at 10 is drawn at 15.
    style.rotation += node.rotation;

    // A button's state tints it and everything drawn on it; a node's own colour stays its own.
    bool pressed = false;
    if (const engine::Button* button = node.button()) {
        if (!button->interactable) {
            // Disabled is tested first, so such a button never looks pressed. The factor also
            // reaches the children through style: an opaque caption ends up at alpha 0.7.
            style.multiply = times(style.multiply, Color{0.55f, 0.58f, 0.55f, 0.7f});
        } else if (input && input->pointerDown() && input->pressedButton() == &node) {
            style.multiply = times(style.multiply, Color{0.75f, 0.75f, 0.75f, 1});
            // Kept in the style rather than in the box alone, so that the children sink by the
            // same two design pixels.
            style.offsetY += 2 * viewport_.scale;
            pressed = true;
        }
    }
    const Color color = times(style.multiply, node.color);

    SDL_FRect box = toPixels(node.worldRect());
    box.y += style.offsetY;
    if (node.image()) {
        const Color picture = times(color, node.image()->tint);
        // A disabled button loses its shadow as a pressed one does. Other nodes pass this test,
        // and drawShadow then decides by the picture's name. The shadow goes first so that the
        // picture covers its middle.
        if (!pressed && (!node.button() || node.button()->interactable)) drawShadow(node, box, picture, style.rotation);
        drawPicture(node, box, picture, style.rotation);
    }
    // A field takes precedence over a text on the same node: drawField uses that text just for
    // font size, weight and colour, not for its words. Fields are drawn without rotation.
    if (node.inputField()) {
        drawField(node, box, color, input && input->focusedField() == &node);
    } else if (node.text()) {
        drawText(node, box, color, style.rotation);
    }
    // Children get style and not color, and come after the node so that they lie on top of it.
    for (const auto& child : node.children()) drawNode(*child, style, input);
}

// Asks for a shadow picture larger than the box and shifted down. At scale 1, a 200x60 button at
// (100, 100) gets spread 7.2 and drop 3, so the shadow box starts at (92.8, 95.8), measures
// 214.4x74.4 and snaps to 214x74 pixels.
void NodeRenderer::drawShadow(const Node& node, const SDL_FRect& box, Color color, float rotation) {
    const std::string& name = node.image()->sprite;
    if (rotation != 0 || color.a <= 0 || !castsShadow(name)) return;
    // Buttons sit close to the cloth; panels float a little higher.
    const bool button = name == Pictures::button;
    const float blur = 12 * viewport_.scale;
    const float drop = (button ? 3 : 6) * viewport_.scale;
    const float spread = button ? blur * 0.6f : blur;
    const SDL_FRect around{box.x - spread, box.y - spread + drop, box.w + 2 * spread, box.h + 2 * spread};
    // copy() snaps the same box in the same way, so the texture asked for here has exactly the
    // size it is drawn at.
    const SDL_Rect whole = snapped(around);
    SDL_Texture* shadow = pictures_.find(Pictures::shadow, whole.w, whole.h);
    if (!shadow) return;
    // Follows the picture's alpha, so a fading panel takes its shadow with it, while the panel's
    // colour is left out.
    setModulation(shadow, Color{1, 1, 1, color.a * (button ? 0.8f : 1.0f)});
    copy(shadow, nullptr, around, 0);
}

// Tries the cheapest copy first and falls back step by step: a ready-tinted picture, a
// ready-turned one, the plain picture modulated and turned by SDL, and a coloured rectangle when
// no picture can be had or the node names none.
void NodeRenderer::drawPicture(const Node& node, const SDL_FRect& box, Color color, float rotation) {
    const std::string& name = node.image()->sprite;
    const SDL_Rect whole = snapped(box);
    // The colour goes into the picture once, so the copy is a plain blend. Asked first: the plain picture
    // is not needed then, and painting it too doubled the cost of the window-sized cloth.
    if (rotation == 0 && !name.empty()) {
        const SDL_Color tint{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
        if (SDL_Texture* tinted = pictures_.findTinted(name, whole.w, whole.h, tint)) {
            // A pure white tint returns the shared untinted texture, which may still carry the
            // modulation of an earlier draw, so it has to be reset.
            setModulation(tinted, Color{1, 1, 1, 1});
            copy(tinted, nullptr, box, 0);
            return;
        }
    }
    SDL_Texture* picture = name.empty() ? nullptr : pictures_.find(name, whole.w, whole.h);
    if (!picture) {
        fill(box, color, rotation);
        return;
    }
    if (rotation != 0) {
        // Turned pictures are turned once and kept: the software renderer would turn them every frame.
        int turnedWidth = 0;
        int turnedHeight = 0;
        if (SDL_Texture* turned = pictures_.findTurned(name, whole.w, whole.h, rotation, turnedWidth, turnedHeight)) {
            // The turned texture is larger than the box because it holds the corners as well, so
            // it is centred on the box. A 100x50 box at (0, 0) turned by 30 degrees comes back as
            // 114x96 and is placed at (-7, -23).
            const SDL_FRect around{box.x + box.w / 2 - turnedWidth / 2.0f, box.y + box.h / 2 - turnedHeight / 2.0f,
                                   static_cast<float>(turnedWidth), static_cast<float>(turnedHeight)};
            setModulation(turned, color);
            copy(turned, nullptr, around, 0);
            return;
        }
    }
    setModulation(picture, color);
    copy(picture, nullptr, box, rotation);
}

// Draws a text centred vertically in its box and aligned sideways as the node asks. The colour is
// part of the cache request, so the texture is copied with white modulation.
void NodeRenderer::drawText(const Node& node, const SDL_FRect& box, Color tint, float rotation) {
    const engine::Text& text = *node.text();
    if (text.text.empty()) return;
    // Font size and box are kept at 1 or more, so a tiny window or an empty box never asks for a
    // zero size.
    TextCache::Request request{&text.text,
                               std::max(1, static_cast<int>(std::lround(text.fontSize * viewport_.scale))),
                               text.bold,
                               text.bestFit,
                               true,
                               text.alignment,
                               std::max(1, static_cast<int>(box.w)),
                               std::max(1, static_cast<int>(box.h))};
    const Color ink = times(tint, text.color);
    request.color = SDL_Color{channel(ink.r), channel(ink.g), channel(ink.b), channel(ink.a)};
    const TextCache::Entry* entry = texts_.get(request);
    if (!entry) return;
    const float w = static_cast<float>(entry->width);
    const float h = static_cast<float>(entry->height);
    float x = box.x + (box.w - w) / 2;
    if (text.alignment == engine::Text::Align::Left)
        x = box.x;
    else if (text.alignment == engine::Text::Align::Right)
        x = box.x + box.w - w;
    // Rounded to whole pixels so the glyphs are not resampled. A centred text 80 wide in a box at
    // 100 with width 200 starts at 160.
    const SDL_FRect place{std::round(x), std::round(box.y + (box.h - h) / 2), w, h};
    if (text.shadow.a > 0 && rotation == 0) {
        // At least one pixel, so the shadow stays visible at small scales: 2 * 0.3 rounds to 1. It
        // is copied before the text and so lies under it.
        const float drop = std::max(1.0f, std::round(2 * viewport_.scale));
        const SDL_FRect under{place.x, place.y + drop, place.w, place.h};
        TextCache::Request shadowed = request;
        shadowed.color = SDL_Color{channel(text.shadow.r), channel(text.shadow.g), channel(text.shadow.b),
                                   channel(text.shadow.a * tint.a)};
        if (const TextCache::Entry* shade = texts_.get(shadowed)) {
            setModulation(shade->texture, Color{1, 1, 1, 1});
            copy(shade->texture, nullptr, under, 0);
        }
    }
    setModulation(entry->texture, Color{1, 1, 1, 1});
    // A turned text turns about its node's centre, as the node's picture does.
    const SDL_FPoint centre{box.x + box.w / 2 - place.x, box.y + box.h / 2 - place.y};
    copy(entry->texture, nullptr, place, rotation, &centre);
}

// Draws the field's text, or its placeholder when empty, on one line, and then the caret. The node
// may lack a text to take its style from, in which case size 24 and a dark grey are used.
void NodeRenderer::drawField(const Node& node, const SDL_FRect& box, Color tint, bool focused) {
    const engine::InputField& field = *node.inputField();
    const bool showPlaceholder = field.text.empty();
    std::string shown = showPlaceholder ? field.placeholder : field.text;
    if (!showPlaceholder && field.content == engine::InputField::Content::Password) {
        shown.clear();
        // One bullet for each code point, not each byte, so an accented letter does not show as
        // two.
        for (std::size_t i = utf8Length(field.text); i > 0; --i) shown += "\u2022";
    }
    const engine::Text* style = node.text();
    const int fontSize = style ? style->fontSize : 24;
    Color ink = style ? style->color : Color{0.1f, 0.1f, 0.1f, 1};
    // The two factors combine: the placeholder of a disabled field has 0.45 * 0.6 = 0.27 of its
    // alpha.
    if (showPlaceholder) ink.a *= 0.45f;
    if (!field.interactable) ink.a *= 0.6f;
    const float padding = 10 * viewport_.scale;
    const float innerWidth = std::max(1.0f, box.w - 2 * padding);
    float caretX = box.x + padding;
    // The caret's height follows the font but is limited by the field: size 24 at scale 1 gives
    // 28.8, which a field 30 high cuts to 24.
    const float lineHeight = std::min(box.h * 0.8f, fontSize * viewport_.scale * 1.2f);

    if (!shown.empty()) {
        TextCache::Request request{&shown,
                                   std::max(1, static_cast<int>(std::lround(fontSize * viewport_.scale))),
                                   style && style->bold,
                                   false,
                                   false,
                                   engine::Text::Align::Left,
                                   static_cast<int>(innerWidth),
                                   static_cast<int>(box.h)};
        if (const TextCache::Entry* entry = texts_.get(request)) {
            // A text longer than the field shows its end, where the caret is.
            const int visible = std::min(entry->width, static_cast<int>(innerWidth));
            // For a text 300 wide and 180 of room, the source starts at 120 and shows the last 180
            // pixels. A shorter text starts at 0 and is shown whole.
            const SDL_Rect source{entry->width - visible, 0, visible, entry->height};
            const SDL_FRect place{box.x + padding, std::round(box.y + (box.h - entry->height) / 2),
                                  static_cast<float>(visible), static_cast<float>(entry->height)};
            // Unlike in drawText, the colour is applied by modulation here and is not put into the
            // request.
            setModulation(entry->texture, times(tint, ink));
            copy(entry->texture, &source, place, 0);
            // A placeholder leaves the caret at the left padding, where typing will begin.
            if (!showPlaceholder) caretX = place.x + place.w;
        }
    }
    // Shown during the first half of each second of engine time: at 3.2 it is on, at 3.7 off.
    const bool caretOn = std::fmod(clock_, 1.0) < 0.5;
    if (focused && caretOn) {
        const SDL_FRect caret{caretX + 1, box.y + (box.h - lineHeight) / 2, std::max(2.0f, viewport_.scale * 2),
                              lineHeight};
        fill(caret, times(tint, style ? style->color : Color{0.1f, 0.1f, 0.1f, 1}), 0);
    }
}

// Sizes the capsule from the text: at scale 1, a text of 300x28 gives 356x56. It is centred in the
// design area with its lower edge 70 design pixels above that area's bottom, so a longer notice
// grows upwards.
void NodeRenderer::drawNotice(const std::string& notice) {
    if (notice.empty()) return;
    const std::string* text = &notice;
    const int pixelSize = std::max(10, static_cast<int>(std::lround(24 * viewport_.scale)));
    const int maxWidth = static_cast<int>(900 * viewport_.scale);
    TextCache::Request request{text, pixelSize, false, false, true, engine::Text::Align::Center, maxWidth, 0};
    const TextCache::Entry* entry = texts_.get(request);
    if (!entry) return;
    const float padX = 28 * viewport_.scale;
    const float padY = 14 * viewport_.scale;
    const float w = entry->width + 2 * padX;
    const float h = entry->height + 2 * padY;
    const float centreX = viewport_.offsetX + Viewport::kDesignWidth * viewport_.scale / 2;
    const float bottom = viewport_.offsetY + (Viewport::kDesignHeight - 70) * viewport_.scale;
    const SDL_FRect back{centreX - w / 2, bottom - h, w, h};
    // A dark capsule floating over the screen.
    const Color toast{Palette::ink.r, Palette::ink.g, Palette::ink.b, 0.9f};
    const SDL_Rect whole = snapped(back);
    const float spread = 10 * viewport_.scale;
    const SDL_FRect around{back.x - spread, back.y - spread + 4 * viewport_.scale, back.w + 2 * spread,
                           back.h + 2 * spread};
    const SDL_Rect aroundWhole = snapped(around);
    // The shadow is copied before the pill is asked for, and that order matters: a lookup may
    // empty the picture cache and destroy textures returned earlier.
    if (SDL_Texture* shadow = pictures_.find(Pictures::shadow, aroundWhole.w, aroundWhole.h)) {
        setModulation(shadow, Color{1, 1, 1, 1});
        copy(shadow, nullptr, around, 0);
    }
    if (SDL_Texture* pill = pictures_.find(Pictures::pill, whole.w, whole.h)) {
        setModulation(pill, toast);
        copy(pill, nullptr, back, 0);
    } else {
        // Without the pill picture a plain rectangle still keeps the notice readable.
        fill(back, toast, 0);
    }
    const SDL_FRect place{std::round(back.x + padX), std::round(back.y + padY), static_cast<float>(entry->width),
                          static_cast<float>(entry->height)};
    setModulation(entry->texture, Color{1, 1, 1, 1});
    copy(entry->texture, nullptr, place, 0);
}
