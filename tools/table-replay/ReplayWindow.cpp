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
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    if (startedAt_ < 0) startedAt_ = now;
    tableSeconds_ += dt;
    if (options_.speed <= 0) {
        show();
        return;
    }
    // Paced so a watched replay moves as the table would. When drawing cannot keep up, frames are
    // skipped (a picture at least every quarter second) rather than letting the table fall behind.
    const double due = startedAt_ + tableSeconds_ / options_.speed;
    const bool behind = now > due + 0.05;
    if (!behind || now - shownAt_ > 0.25) {
        show();
        shownAt_ = now;
    }
    const double ahead = due - static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    if (ahead > 0) SDL_Delay(static_cast<Uint32>(ahead * 1000));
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
