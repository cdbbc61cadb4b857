#pragma once
#include "engine/Vec2.h"

namespace engine {

// Screen rectangle, origin at the top left, y growing downwards.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
};

}  // namespace engine
