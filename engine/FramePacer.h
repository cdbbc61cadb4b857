#pragma once
#include <cstdint>

namespace engine {

class Engine;

// Lets a main loop rest while nothing moves. After each frame it says whether the picture changed since
// the last one drawn, and how long the loop may sleep before the next frame: one display interval while
// anything moves (the picture changed within kSettleSeconds, a tween runs, work is pending), otherwise until the next
// delayed call falls due (calls due sooner than kStillCallSpacing wait that long), and never longer than kRestSeconds. Input and network work wake the loop
// earlier through its events, so a still screen costs a few frames a second and no pictures.
class FramePacer {
public:
    // The longest rest: components that compare the clock in Update (a request's time-out, the network's
    // reachability) see it move at least this often.
    static constexpr double kRestSeconds = 0.5;

    // How long the picture must stay still before the loop rests: longer than a fixed step, so what moves
    // in fixed steps (which not every display frame has) keeps the display rate.
    static constexpr double kSettleSeconds = 0.1;

    // While nothing moves, calls due more often than this are run together: a hidden spinner's timer
    // firing a hundred times a second must not wake the app a hundred times (a table's frame costs a few
    // hundred microseconds). A call is at most this late; once one changes the picture, frames come at the
    // display rate again.
    static constexpr double kStillCallSpacing = 1.0 / 20;

    explicit FramePacer(const Engine& engine) : engine_(engine) {}

    // After a frame: whether its picture differs from the last one drawn. frontEnd is a digest of what the
    // front end draws besides the trees (pressed state, caret, notices). A true answer counts as drawn.
    bool needsPicture(std::uint64_t frontEnd = 0);
    // The next frame draws even if nothing changed (the window was exposed, resized, or lost its contents).
    void invalidate() { invalid_ = true; }
    // Seconds the loop may wait for an event before it runs the next frame.
    double secondsToWait(double frameSeconds) const;

    // Whether the picture changed within kSettleSeconds.
    bool moving() const;
    long pictures() const { return pictures_; }

private:
    const Engine& engine_;
    std::uint64_t drawn_ = 0;
    bool invalid_ = true;
    double changedAt_ = 0;
    long pictures_ = 0;
};

}  // namespace engine
