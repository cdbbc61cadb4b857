#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Vec2.h"

namespace engine {

class Node;

// Moves, rotates and scales nodes over a time on the virtual clock, then runs a completion call.
class TweenRunner {
public:
    using Done = std::function<void()>;

    // Moves the node's world position (so a card can fly from the deck into the hand).
    std::uint64_t move(Node& node, Vec2 toWorld, double seconds, Done done = {});
    std::uint64_t moveLocal(Node& node, Vec2 toLocal, double seconds, Done done = {});
    std::uint64_t rotate(Node& node, float toDegrees, double seconds, Done done = {});
    std::uint64_t scale(Node& node, Vec2 to, double seconds, Done done = {});

    // Stops the node's tweens where they are; their completions do not run.
    void kill(const Node& node);
    bool isTweening(const Node& node) const;
    std::size_t active() const { return tweens_.size(); }

    void step(double dt);

private:
    enum class Kind { MoveWorld, MoveLocal, Rotate, Scale };
    struct Tween {
        std::uint64_t id;
        Node* node;
        Kind kind;
        Vec2 from;
        Vec2 to;
        double duration;
        double elapsed;
        bool started;
        Done done;
    };
    std::uint64_t add(Node& node, Kind kind, Vec2 to, double seconds, Done done);
    static Vec2 current(const Node& node, Kind kind);
    static void apply(Node& node, Kind kind, Vec2 value);

    std::vector<Tween> tweens_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
