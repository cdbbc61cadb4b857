#pragma once
#include <SDL.h>

#include <string>

#include "app/Viewport.h"
#include "engine/Vec2.h"

namespace engine {
class Engine;
class Node;
struct InputField;
}  // namespace engine

// Turns SDL's events into the engine's input: mouse and the first finger become the pointer (in design
// coordinates), Escape and the Android back key the back key, typing goes to the input field last
// tapped, and window focus and closing reach the components. Nodes are remembered together with their
// path and checked before use, so a screen change never leaves a dangling one.
class InputBridge {
public:
    explicit InputBridge(engine::Engine& engine) : engine_(engine) {}

    // The window's pixels per window point (high-DPI output) and the letterbox.
    void setViewport(const Viewport& viewport, float pixelsPerPointX, float pixelsPerPointY);

    // False when the event asks the app to close.
    bool handle(const SDL_Event& event);

    engine::Node* pressedButton() const { return resolve(pressed_, pressedPath_); }
    engine::Node* focusedField() const { return resolve(focused_, focusedPath_); }
    bool pointerDown() const { return down_; }

private:
    engine::Vec2 toDesign(float windowX, float windowY) const;
    void onPointerDown(engine::Vec2 at);
    void onPointerMove(engine::Vec2 at);
    void onPointerUp(engine::Vec2 at);
    void onKey(const SDL_KeyboardEvent& key);
    void onText(const char* text);
    void focus(engine::Node* field);
    void endEditing();
    engine::Node* resolve(engine::Node* node, const std::string& path) const;
    static std::string filtered(const engine::Node& field, const std::string& typed);

    engine::Engine& engine_;
    Viewport viewport_;
    float pixelsX_ = 1;
    float pixelsY_ = 1;
    bool down_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerActive_ = false;
    engine::Node* pressed_ = nullptr;
    std::string pressedPath_;
    engine::Node* focused_ = nullptr;
    std::string focusedPath_;
};
