#pragma once

namespace engine {

class Node;

// Places the active children of its node left to right by their widths, with spacing between them.
// Only the horizontal position is set, so a child may still move up or down (a raised card).
struct HorizontalLayout {
    float spacing = 0;
    float paddingLeft = 0;

    void arrange(Node& owner) const;
};

}  // namespace engine
