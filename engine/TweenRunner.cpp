/*
 * Queues timed changes to a node's placement and advances them all in step(). The public starters
 * only add an entry; current() and apply() read and write the property its kind selects, with
 * rotation carried in the x of a Vec2. Tweens of the same kind on one node all run, and the one
 * added last wins each step.
 */
#include "engine/TweenRunner.h"

#include <algorithm>

#include "engine/CallGuard.h"
#include "engine/Node.h"

namespace engine {

std::uint64_t TweenRunner::add(Node& node, Kind kind, Vec2 to, double seconds, Done done) {
    const std::uint64_t id = nextId_++;
    tweens_.push_back(Tween{id, &node, kind, {}, to, std::max(0.0, seconds), 0, false, std::move(done)});
    return id;
}

std::uint64_t TweenRunner::move(Node& node, Vec2 toWorld, double seconds, Done done) {
    return add(node, Kind::MoveWorld, toWorld, seconds, std::move(done));
}
std::uint64_t TweenRunner::moveLocal(Node& node, Vec2 toLocal, double seconds, Done done) {
    return add(node, Kind::MoveLocal, toLocal, seconds, std::move(done));
}
std::uint64_t TweenRunner::rotate(Node& node, float toDegrees, double seconds, Done done) {
    return add(node, Kind::Rotate, {toDegrees, 0}, seconds, std::move(done));
}
std::uint64_t TweenRunner::scale(Node& node, Vec2 to, double seconds, Done done) {
    return add(node, Kind::Scale, to, seconds, std::move(done));
}

void TweenRunner::kill(const Node& node) {
    // Entries hold bare node pointers that step() dereferences, so a node's tweens must be gone
    // before its memory is.
    std::erase_if(tweens_, [&](const Tween& t) { return t.node == &node; });
}

bool TweenRunner::isTweening(const Node& node) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.node == &node; });
}

Vec2 TweenRunner::current(const Node& node, Kind kind) {
    switch (kind) {
        case Kind::MoveWorld:
            return node.worldPosition();
        case Kind::MoveLocal:
            return node.position;
        case Kind::Rotate:
            return {node.rotation, 0};
        case Kind::Scale:
            return node.scale;
    }
    return {};
}

void TweenRunner::apply(Node& node, Kind kind, Vec2 value) {
    switch (kind) {
        case Kind::MoveWorld:
            node.setWorldPosition(value);
            break;
        case Kind::MoveLocal:
            node.position = value;
            break;
        case Kind::Rotate:
            node.rotation = value.x;
            break;
        case Kind::Scale:
            node.scale = value;
            break;
    }
}

void TweenRunner::step(double dt) {
    // Completions may start new tweens or kill others, so finished ones are collected first.
    std::vector<Done> finished;
    for (Tween& t : tweens_) {
        if (!t.started) {
            // The start value is read when the tween first runs, after the frame's other moves.
            t.from = current(*t.node, t.kind);
            t.started = true;
        }
        t.elapsed += dt;
        // Progress stops at 1, so a long frame cannot overshoot. With duration 2 and elapsed 0.5,
        // k is 0.25, and a move from 10 to 20 stands at 12.5. Zero duration jumps to the end
        // without dividing.
        const double k = t.duration <= 0 ? 1.0 : std::min(1.0, t.elapsed / t.duration);
        const float f = static_cast<float>(k);
        apply(*t.node, t.kind, t.from + (t.to - t.from) * f);
    }
    // Stable, so completions run in the order their tweens were added.
    auto done =
        std::stable_partition(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.elapsed < t.duration; });
    for (auto it = done; it != tweens_.end(); ++it)
        if (it->done) finished.push_back(std::move(it->done));
    // Erased before the calls, so a completion already sees its own tween as gone. Killing a node
    // there no longer stops completions collected in this same step.
    tweens_.erase(done, tweens_.end());
    for (auto& call : finished) CallGuard::run({.kind = "tween completion"}, call);
}

}  // namespace engine
