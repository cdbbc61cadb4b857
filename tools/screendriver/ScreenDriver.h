#pragma once
#include <string>

#include "engine/Vec2.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

// Drives an engine's screens headless, as a person and the room server would: opens screens, lets
// virtual time pass, hands room chat to the event hub as the room-server link does, and taps and drags
// nodes through the real hit test. The tests' harness and the table replay tool both run on it; it
// needs no test framework.
class ScreenDriver {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit ScreenDriver(engine::Engine& engine) : engine_(engine) {}

    // Loads the screen and runs one frame, so its components have started.
    void open(const std::string& name);
    void frame(double dt = kFrame);
    void advance(double seconds, double dt = kFrame);
    // Room chat from the server, as the link hands it to the hub.
    void chat(const std::string& text, const std::string& sender = "server");

    // Nodes by path; node() throws with the path when it is missing.
    engine::Node& node(const std::string& path) const;
    engine::Node* tryNode(const std::string& path) const;

    // Input through the real hit test: what the player would touch at that place.
    void tap(const std::string& path);
    void tapAt(engine::Vec2 point);
    void drag(const std::string& fromPath, engine::Vec2 to, int steps = 6);
    void drag(const std::string& fromPath, const std::string& toPath, int steps = 6);

private:
    engine::Engine& engine_;
};
