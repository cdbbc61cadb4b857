#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "app/Viewport.h"
#include "engine/Color.h"
#include "engine/Rect.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

class InputBridge;
class PictureSet;
class TextCache;

// Draws the engine's active trees in drawOrder(): each node's picture (or tinted rectangle), then its
// text or input field, then its children. Modal dim layers (picture "ui/dim") are held back and drawn
// after every tree, in the order met, so nothing of a lower screen or of the kept services (the
// connection pill) shows above a pop-up. Raised panels and buttons cast a soft shadow; buttons show
// pressed (darker, sunk, no shadow) and disabled (faded) states; texts may carry a drop shadow; the
// focused input field shows a blinking caret; the platform's short notice is drawn over everything.
class NodeRenderer {
public:
    NodeRenderer(SDL_Renderer* renderer, TextCache& texts, PictureSet& pictures);
    ~NodeRenderer();
    NodeRenderer(const NodeRenderer&) = delete;
    NodeRenderer& operator=(const NodeRenderer&) = delete;

    void setViewport(const Viewport& viewport);
    const Viewport& viewport() const { return viewport_; }

    // One whole picture: clear, the trees, the notice. Does not present.
    void draw(const engine::Engine& engine, const InputBridge* input, const std::string& notice);

    // What the last picture cost: textured quads drawn and the output pixels they covered.
    long quadsDrawn() const { return quads_; }
    double pixelsCovered() const { return pixels_; }

private:
    struct Style {
        engine::Color multiply{1, 1, 1, 1};
        float rotation = 0;
        float offsetY = 0;     // output pixels: a pressed button sinks with its caption
        bool inLayer = false;  // inside a modal's dim layer, which is drawn in the second pass
    };
    struct Deferred {
        const engine::Node* node;
        Style style;
    };
    void drawNode(const engine::Node& node, Style inherited, const InputBridge* input);
    void drawShadow(const engine::Node& node, const SDL_FRect& box, engine::Color color, float rotation);
    void drawPicture(const engine::Node& node, const SDL_FRect& box, engine::Color color, float rotation);
    void drawText(const engine::Node& node, const SDL_FRect& box, engine::Color tint, float rotation);
    void drawField(const engine::Node& node, const SDL_FRect& box, engine::Color tint, bool focused);
    void drawNotice(const std::string& notice);
    void fill(const SDL_FRect& box, engine::Color color, float rotation);
    void copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& box, float rotation,
              const SDL_FPoint* centre = nullptr);
    SDL_FRect toPixels(const engine::Rect& rect) const;
    static SDL_Rect snapped(const SDL_FRect& box);

    SDL_Renderer* renderer_;
    TextCache& texts_;
    PictureSet& pictures_;
    SDL_Texture* white_ = nullptr;
    Viewport viewport_;
    double clock_ = 0;
    long quads_ = 0;
    double pixels_ = 0;
    std::vector<Deferred> layers_;
};
