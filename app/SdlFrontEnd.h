#pragma once
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

class DesktopPlatform;
class FontSet;
class InputBridge;
class NodeRenderer;
class PictureSet;
class TextCache;

struct FrontEndOptions {
    std::string title = "Rummy";
    int width = 1280;
    int height = 720;
    // The software renderer (always used without a display, and by the screenshot mode).
    bool software = false;
    bool hidden = false;
};

// The app window on SDL2: owns the window, the renderer, the fonts, the picture set and the text
// cache, and runs the engine's frame loop from SDL's clock, drawing the trees after every frame.
class SdlFrontEnd {
public:
    SdlFrontEnd(engine::Engine& engine, DesktopPlatform* platform);
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // Creates the window and everything drawn with it; throws with SDL's reason on failure.
    void open(const FrontEndOptions& options);

    // Events of this moment; false once the app should close.
    bool pumpEvents();
    // One frame of the engine and one picture (not presented).
    void step(double dt);
    // The picture of the trees as they stand, without running a frame (for a driver that runs the
    // engine's frames itself).
    void draw();
    void present();
    // Runs until closed (or, with limits, until the engine's clock reaches a time or a number of
    // pictures has been presented). Returns the seconds from open() to the first picture presented.
    double run(double stopAtEngineTime = -1, long maxFrames = -1);
    // Prints "first frame after S s" on standard output once the first picture is presented, for
    // start-up measurements that watch the output.
    void announceFirstFrame(bool announce) { announceFirstFrame_ = announce; }
    // Reads back the picture drawn last and writes it as PNG.
    void savePng(const std::filesystem::path& file) const;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    NodeRenderer& nodeRenderer() { return *nodes_; }
    TextCache& texts() { return *texts_; }
    PictureSet& pictures() { return *pictures_; }

private:
    void updateViewport();

    engine::Engine& engine_;
    DesktopPlatform* platform_;
    bool sdlStarted_ = false;
    bool ttfStarted_ = false;
    bool imageStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<PictureSet> pictures_;
    std::unique_ptr<NodeRenderer> nodes_;
    std::unique_ptr<InputBridge> input_;
    Uint64 openedAt_ = 0;
    bool announceFirstFrame_ = false;
};
