/*
 * Scripted actions become engine calls: paths are resolved to nodes, nodes to points at their
 * centres, and points to pointer events. Frames are run in between so that the engine can react,
 * with a length of zero where no virtual time should pass.
 */
#include "tools/screendriver/ScreenDriver.h"

#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"

void ScreenDriver::open(const std::string& name) {
    engine_.loadScreen(name);
    frame(0);
}

void ScreenDriver::frame(double dt) { engine_.frame(dt); }

void ScreenDriver::advance(double seconds, double dt) {
    // Rounding absorbs floating-point error in the division, and time passes only in whole frames:
    // 0.1 s at 1/60 is 6 frames, while 0.005 s is 0.3 of a frame and runs none. dt must not be
    // zero.
    const long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) engine_.frame(dt);
}

void ScreenDriver::chat(const std::string& text, const std::string& sender) {
    // The hub takes the sender first, the reverse of this method's order; both are strings, so the
    // compiler would not notice a swap.
    Pellora::GameController::chatRecived(sender, text);
}

engine::Node* ScreenDriver::tryNode(const std::string& path) const { return engine_.find(path); }

engine::Node& ScreenDriver::node(const std::string& path) const {
    engine::Node* found = engine_.find(path);
    if (!found) throw std::out_of_range("no node at " + path);
    return *found;
}

void ScreenDriver::tapAt(engine::Vec2 point) {
    engine_.input().pointerDown(point);
    engine_.input().pointerUp(point);
    frame(0);
}

void ScreenDriver::tap(const std::string& path) {
    const engine::Node& target = node(path);
    if (!target.activeInHierarchy()) throw std::logic_error(path + " is not shown, so it cannot be tapped");
    tapAt(target.worldRect().center());
}

void ScreenDriver::drag(const std::string& fromPath, engine::Vec2 to, int steps) {
    // The start is read once, before the press, so a node that follows the pointer does not shift
    // the path.
    const engine::Vec2 from = node(fromPath).worldRect().center();
    auto& input = engine_.input();
    input.pointerDown(from);
    for (int i = 1; i <= steps; ++i) {
        // With 6 steps k goes 1/6, 2/6 and so on to 1, so the last move lands on the target before
        // the release. Each move gets its own frame.
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        input.pointerMove(from + (to - from) * k);
        frame();
    }
    input.pointerUp(to);
    frame();
}

void ScreenDriver::drag(const std::string& fromPath, const std::string& toPath, int steps) {
    drag(fromPath, node(toPath).worldRect().center(), steps);
}
