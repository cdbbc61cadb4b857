#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>

#include "tools/table-replay/TableReplay.h"

class SdlFrontEnd;

// Shows a replay through the app's real front end: in a window a person watches, paced like the real
// table (or faster), and, with a folder for pictures, a PNG of the table at every dump, drawn offscreen
// when no window is wanted.
class ReplayWindow final : public TableReplay::Viewer {
public:
    struct Options {
        bool visible = false;
        int width = 1280;
        int height = 720;
        // Table seconds per wall-clock second; 0 runs as fast as it can.
        double speed = 1;
        // Where "line-N.png" goes at each dump; empty writes none.
        std::filesystem::path shots;
    };

    ReplayWindow(engine::Engine& engine, Options options);
    ~ReplayWindow() override;
    ReplayWindow(const ReplayWindow&) = delete;
    ReplayWindow& operator=(const ReplayWindow&) = delete;

    void frameRan(double dt) override;
    void dumped(std::size_t lineNumber) override;
    // Whether the person closed the window; the replay keeps running but is no longer shown.
    bool closed() const { return closed_; }

private:
    void show();

    Options options_;
    std::unique_ptr<SdlFrontEnd> frontEnd_;
    bool closed_ = false;
    double startedAt_ = -1;  // wall-clock seconds at the first frame
    double tableSeconds_ = 0;
    double shownAt_ = -1;
};
