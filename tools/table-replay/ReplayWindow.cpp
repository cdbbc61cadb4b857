#include "tools/table-replay/ReplayWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/SdlFrontEnd.h"

ReplayWindow::ReplayWindow(engine::Engine& engine, Options options) : options_(std::move(options)) {
    // Pictures alone need no display: SDL draws into memory.
    if (!options_.visible && !std::getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!options_.shots.empty()) std::filesystem::create_directories(options_.shots);
    frontEnd_ = std::make_unique<SdlFrontEnd>(engine, nullptr);
    FrontEndOptions window;
    window.title = "Rummy table replay";
    window.width = options_.width;
    window.height = options_.height;
    window.software = !options_.visible;
    window.hidden = !options_.visible;
    frontEnd_->open(window);
}

ReplayWindow::~ReplayWindow() = default;

void ReplayWindow::frameRan(double dt) {
    if (!options_.visible || closed_) return;
    const Uint64 start = SDL_GetPerformanceCounter();
    show();
    if (options_.speed <= 0) return;
    // Paced so a watched replay moves as the table would: the frame's share of real time, less drawing.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
    const double due = dt / options_.speed - spent;
    if (due > 0) SDL_Delay(static_cast<Uint32>(due * 1000));
}

void ReplayWindow::dumped(std::size_t lineNumber) {
    if (options_.shots.empty()) return;
    frontEnd_->draw();
    const std::filesystem::path file = options_.shots / ("line-" + std::to_string(lineNumber) + ".png");
    frontEnd_->savePng(file);
    std::cout << "picture: " << file.string() << "\n";
}

void ReplayWindow::show() {
    if (!frontEnd_->pumpEvents()) {
        closed_ = true;
        return;
    }
    frontEnd_->draw();
    frontEnd_->present();
}
