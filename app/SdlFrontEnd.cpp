#include "app/SdlFrontEnd.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/DesktopPlatform.h"
#include "app/FontSet.h"
#include "app/InputBridge.h"
#include "app/NodeRenderer.h"
#include "app/PictureSet.h"
#include "app/TextCache.h"
#include "engine/Engine.h"
#include "engine/ReceivedPictures.h"

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

}  // namespace

SdlFrontEnd::SdlFrontEnd(engine::Engine& engine, DesktopPlatform* platform) : engine_(engine), platform_(platform) {}

SdlFrontEnd::~SdlFrontEnd() {
    input_.reset();
    nodes_.reset();
    pictures_.reset();
    texts_.reset();
    fonts_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (imageStarted_) IMG_Quit();
    if (ttfStarted_) TTF_Quit();
    if (sdlStarted_) SDL_Quit();
}

void SdlFrontEnd::open(const FrontEndOptions& options) {
    openedAt_ = SDL_GetPerformanceCounter();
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
    IMG_Init(IMG_INIT_PNG);
    imageStarted_ = true;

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
    input_->setViewport(viewport, pointsWide > 0 ? static_cast<float>(pixelsWide) / pointsWide : 1,
                        pointsHigh > 0 ? static_cast<float>(pixelsHigh) / pointsHigh : 1);
}

bool SdlFrontEnd::pumpEvents() {
    updateViewport();
    SDL_Event event;
    bool keepGoing = true;
    while (SDL_PollEvent(&event))
        if (!input_->handle(event)) keepGoing = false;
    return keepGoing && !(platform_ && platform_->quitRequested());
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
    long presented = 0;
    while (pumpEvents()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a dragged window, a debugger) counts as one long frame, not a burst of them.
        const double dt = std::min(0.25, (now - last) / frequency);
        last = now;
        step(dt);
        if (stopAtEngineTime >= 0 && engine_.time() >= stopAtEngineTime) break;
        present();
        if (firstPicture < 0) {
            firstPicture = (SDL_GetPerformanceCounter() - openedAt_) / frequency;
            if (announceFirstFrame_) std::printf("first frame after %.4f s\n", firstPicture), std::fflush(stdout);
        }
        if (maxFrames >= 0 && ++presented >= maxFrames) break;
        const int fps = platform_ ? platform_->targetFrameRate() : 60;
        const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        const double wait = 1.0 / fps - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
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
    const int written = IMG_SavePNG(shot, file.c_str());
    SDL_FreeSurface(shot);
    if (written != 0) fail("cannot write " + file.string());
}
