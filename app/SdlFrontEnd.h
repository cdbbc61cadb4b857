#pragma once
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/FramePacer.h"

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
// cache, and runs the engine's frame loop from SDL's clock. A frame's picture is drawn only when it
// differs from the last one; while nothing moves the loop sleeps in SDL's event wait until input, a
// window event, work posted by a network thread (which pushes an SDL event to wake it) or the next
// delayed call.
class SdlFrontEnd {
public:
    SdlFrontEnd(engine::Engine& engine, DesktopPlatform* platform);
    ~SdlFrontEnd();
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // Creates the window and everything drawn with it; throws with SDL's reason on failure.
    void open(const FrontEndOptions& options);

    // Events of this moment, after waiting up to the given seconds for the first; false once the app
    // should close.
    bool pumpEvents(double waitSeconds = 0);
    // One frame of the engine and one picture (not presented).
    void step(double dt);
    // The picture of the trees as they stand, without running a frame (for a driver that runs the
    // engine's frames itself).
    void draw();
    void present();
    // Runs until closed (or, with limits, until the engine's clock reaches a time or a number of
    // frames has run at the display rate). Returns the seconds from open() to the first picture presented.
    double run(double stopAtEngineTime = -1, long maxFrames = -1);
    // Prints "first frame after S s" on standard output once the first picture is presented, for
    // start-up measurements that watch the output.
    void announceFirstFrame(bool announce) { announceFirstFrame_ = announce; }
    // Runs once, right after the first picture is presented: start-up work the first picture does not
    // need (opening the sound device) waits until the window shows something.
    void afterFirstPicture(std::function<void()> call) { afterFirstPicture_ = std::move(call); }
    // Reads back the picture drawn last and writes it as PNG.
    void savePng(const std::filesystem::path& file) const;

    // Pictures drawn by run() so far (a still screen adds none).
    long picturesDrawn() const { return pacer_.pictures(); }

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    NodeRenderer& nodeRenderer() { return *nodes_; }
    TextCache& texts() { return *texts_; }
    PictureSet& pictures() { return *pictures_; }

private:
    void updateViewport();
    void handleWindowEvent(const SDL_Event& event);
    // Digest of what is drawn besides the trees: pressed button, focused field and its caret, notice, letterbox.
    std::uint64_t frontEndState() const;
    // Seconds until that changes by itself (the caret blinks, the notice ends); infinity when it does not.
    double frontEndDeadline() const;
    void armWakeUp();
    // Waits up to the given milliseconds for an event (true when one was taken into event).
    bool waitForEvent(SDL_Event& event, int waitMs);

    engine::Engine& engine_;
    DesktopPlatform* platform_;
    bool sdlStarted_ = false;
    bool ttfStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<PictureSet> pictures_;
    std::unique_ptr<NodeRenderer> nodes_;
    std::unique_ptr<InputBridge> input_;
    engine::FramePacer pacer_;
    // The SDL event a network thread pushes to wake the loop; one at a time is enough.
    Uint32 wakeEvent_ = 0;
    std::atomic<bool> wakePending_{false};
    // Drivers without a display (dummy, offscreen) have no event wait of their own, and SDL's stand-in polls
    // every millisecond; there nothing but posted work can arrive, so the loop waits here for that instead.
    bool pollingDriver_ = false;
    std::mutex wakeMutex_;
    std::condition_variable woken_;
    Uint64 openedAt_ = 0;
    bool announceFirstFrame_ = false;
    std::function<void()> afterFirstPicture_;
};
