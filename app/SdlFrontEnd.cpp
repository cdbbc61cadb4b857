#include "app/SdlFrontEnd.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "app/DesktopPlatform.h"
#include "app/FontSet.h"
#include "app/ImageLibrary.h"
#include "app/InputBridge.h"
#include "app/NodeRenderer.h"
#include "app/PictureSet.h"
#include "app/PixelMemory.h"
#include "app/TextCache.h"
#include "engine/Engine.h"
#include "engine/ReceivedPictures.h"

namespace {

// SDL_ttf and SDL_image report through SDL's own error text, so this one helper serves all three
// libraries.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

// The focused field's caret is on for the first half of every second of the engine's clock.
constexpr double kCaretPhaseSeconds = 0.5;
// A stall (a dragged window, a debugger) beyond the planned wait counts as one frame this much longer.
constexpr double kLongestStallSeconds = 0.25;

std::uint64_t mix(std::uint64_t digest, std::uint64_t value) {
    return (digest ^ value) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
}

}  // namespace

SdlFrontEnd::SdlFrontEnd(engine::Engine& engine, DesktopPlatform* platform)
    : engine_(engine), platform_(platform), pacer_(engine) {}

SdlFrontEnd::~SdlFrontEnd() {
    engine_.mainThread().setWakeUp({});
    input_.reset();
    nodes_.reset();
    pictures_.reset();
    texts_.reset();
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ttfStarted_) TTF_Quit();
    if (sdlStarted_) SDL_Quit();
}

void SdlFrontEnd::open(const FrontEndOptions& options) {
    openedAt_ = SDL_GetPerformanceCounter();
    PixelMemory::install();
    // The app draws its own pointer feedback; touches must not arrive twice as mouse events too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // With the software renderer the window's own framebuffer is all we draw into. Without this SDL
    // opens a test OpenGL window to decide how to present it, which loads Mesa (about 90 MB, and tens
    // of milliseconds) for nothing.
    if (options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) fail("cannot start SDL video");
    sdlStarted_ = true;
    if (TTF_Init() != 0) fail("cannot start SDL_ttf");
    ttfStarted_ = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, 480, 270);
    const Uint32 rendererFlags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_ && !options.software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) fail("cannot create a renderer");
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    fonts_ = std::make_unique<FontSet>();
    fonts_->get(24, false);  // fails early and clearly when the font is missing
    texts_ = std::make_unique<TextCache>(renderer_, *fonts_);
    pictures_ = std::make_unique<PictureSet>(renderer_, *fonts_);
    pictures_->setReceived(&engine::ReceivedPictures::of(engine_));
    nodes_ = std::make_unique<NodeRenderer>(renderer_, *texts_, *pictures_);
    input_ = std::make_unique<InputBridge>(engine_);
    updateViewport();
    armWakeUp();
}

void SdlFrontEnd::armWakeUp() {
    const char* driver = SDL_GetCurrentVideoDriver();
    pollingDriver_ = driver && (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen");
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == static_cast<Uint32>(-1)) fail("cannot register the wake-up event");
    engine_.mainThread().setWakeUp([this] {
        if (wakePending_.exchange(true)) return;
        SDL_Event wake{};
        wake.type = wakeEvent_;
        SDL_PushEvent(&wake);
        if (pollingDriver_) {
            std::lock_guard lock(wakeMutex_);
            woken_.notify_one();
        }
    });
}

void SdlFrontEnd::updateViewport() {
    int pixelsWide = 0;
    int pixelsHigh = 0;
    SDL_GetRendererOutputSize(renderer_, &pixelsWide, &pixelsHigh);
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
    const Viewport viewport = Viewport::fit(pixelsWide, pixelsHigh);
    nodes_->setViewport(viewport);
    // On a high-density screen the window is measured in points and the output in pixels: a 1280
    // point window with 2560 pixels gives a factor of 2. A zero-sized window gets 1 instead of a
    // division by zero.
    input_->setViewport(viewport, pointsWide > 0 ? static_cast<float>(pixelsWide) / pointsWide : 1,
                        pointsHigh > 0 ? static_cast<float>(pixelsHigh) / pointsHigh : 1);
}

bool SdlFrontEnd::pumpEvents(double waitSeconds) {
    SDL_Event event;
    bool keepGoing = true;
    const int waitMs = static_cast<int>(std::lround(std::min(waitSeconds, 3600.0) * 1000));
    bool got = waitForEvent(event, waitMs);
    while (got) {
        if (event.type == wakeEvent_) {
            // Cleared before the frame drains the queue, so work posted from now on pushes a new event.
            wakePending_ = false;
        } else {
            handleWindowEvent(event);
            if (!input_->handle(event)) keepGoing = false;
        }
        got = SDL_PollEvent(&event) != 0;
    }
    return keepGoing && !(platform_ && platform_->quitRequested());
}

bool SdlFrontEnd::waitForEvent(SDL_Event& event, int waitMs) {
    if (waitMs <= 0) return SDL_PollEvent(&event) != 0;
    if (!pollingDriver_) return SDL_WaitEventTimeout(&event, waitMs) != 0;
    {
        std::unique_lock lock(wakeMutex_);
        woken_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return wakePending_.load(); });
    }
    return SDL_PollEvent(&event) != 0;
}

void SdlFrontEnd::handleWindowEvent(const SDL_Event& event) {
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) pacer_.invalidate();
    if (event.type != SDL_WINDOWEVENT) return;
    // The output's size only changes with a window event (a resize, a move to a screen of another
    // density), so the letterbox is worked out then rather than on every wake.
    updateViewport();
    switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            pacer_.invalidate();
            break;
        default:
            break;
    }
}

std::uint64_t SdlFrontEnd::frontEndState() const {
    std::uint64_t digest = 0;
    const auto address = [](const void* p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)); };
    digest = mix(digest, address(input_->pressedButton()));
    digest = mix(digest, input_->pointerDown() ? 1 : 0);
    const engine::Node* field = input_->focusedField();
    digest = mix(digest, address(field));
    if (field) digest = mix(digest, std::fmod(engine_.time(), 2 * kCaretPhaseSeconds) < kCaretPhaseSeconds ? 1 : 2);
    if (platform_) digest = mix(digest, std::hash<std::string>{}(platform_->currentNotice()));
    const Viewport& view = nodes_->viewport();
    for (float v : {view.scale, view.offsetX, view.offsetY}) digest = mix(digest, std::hash<float>{}(v));
    return digest;
}

double SdlFrontEnd::frontEndDeadline() const {
    double deadline = std::numeric_limits<double>::infinity();
    // A little past the flip, so the frame lands on the new phase.
    if (input_->focusedField()) deadline = kCaretPhaseSeconds - std::fmod(engine_.time(), kCaretPhaseSeconds) + 0.001;
    if (platform_ && platform_->noticeSecondsLeft() > 0)
        deadline = std::min(deadline, platform_->noticeSecondsLeft() + 0.001);
    return deadline;
}

void SdlFrontEnd::step(double dt) {
    engine_.frame(dt);
    draw();
}

void SdlFrontEnd::draw() {
    nodes_->draw(engine_, input_.get(), platform_ ? platform_->currentNotice() : std::string());
}

void SdlFrontEnd::present() { SDL_RenderPresent(renderer_); }

double SdlFrontEnd::run(double stopAtEngineTime, long maxFrames) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double firstPicture = -1;
    long frames = 0;
    double wait = 0;
    pacer_.invalidate();
    while (pumpEvents(wait)) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // A rest the loop chose counts in full, so delayed calls keep to the wall clock; a stall beyond it
        // counts as one long frame, not a burst of them.
        const double dt = std::min(std::max(wait, 0.0) + kLongestStallSeconds, (now - last) / frequency);
        last = now;
        engine_.frame(dt);
        const bool finalFrame = stopAtEngineTime >= 0 && engine_.time() >= stopAtEngineTime;
        const bool changed = pacer_.needsPicture(frontEndState());
        // The last frame of a timed run is always drawn: the caller reads that picture back.
        if (changed || finalFrame) draw();
        if (finalFrame) break;
        if (changed) {
            present();
            if (firstPicture < 0) {
                firstPicture = (SDL_GetPerformanceCounter() - openedAt_) / frequency;
                if (announceFirstFrame_) std::printf("first frame after %.4f s\n", firstPicture), std::fflush(stdout);
                if (afterFirstPicture_) std::exchange(afterFirstPicture_, nullptr)();
            }
        }
        if (maxFrames >= 0 && ++frames >= maxFrames) break;
        const int fps = std::max(1, platform_ ? platform_->targetFrameRate() : 60);
        const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        // A run counted in frames (smoke runs, start-up measurements) wants its frames at the display rate.
        const double rest = maxFrames >= 0 ? 1.0 / fps : std::min(pacer_.secondsToWait(1.0 / fps), frontEndDeadline());
        wait = rest - spent;
    }
    engine_.applicationQuit();
    return firstPicture;
}

void SdlFrontEnd::savePng(const std::filesystem::path& file) const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) fail("cannot make the screenshot surface");
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
        SDL_FreeSurface(shot);
        fail("cannot read the picture back");
    }
    // SDL2_image is opened here, the first time a picture is written.
    const ImageLibrary& images = ImageLibrary::shared();
    if (!images.loaded()) {
        SDL_FreeSurface(shot);
        throw std::runtime_error("cannot write " + file.string() + ": " + images.error());
    }
    const int written = images.savePng(shot, file.c_str());
    SDL_FreeSurface(shot);
    if (written != 0) fail("cannot write " + file.string());
}
