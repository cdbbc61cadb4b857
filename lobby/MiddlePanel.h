#pragma once
#include <array>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Vec2.h"

namespace engine {
class Node;
}

// The three-item carousel of the ways to play: one on one, with friends, practice. One item sits in the
// middle; the arrows slide it out to one side and bring the next item in from the other. The dots
// under it follow the middle item.
class MiddlePanel : public engine::Component {
public:
    static constexpr double kSlideSeconds = 1.0;

    // Where an item is: -1 left (out of sight), 0 the middle, 1 right (out of sight).
    struct GameButtonType {
        int index = 0;
        engine::Node* Button = nullptr;
    };

    // Wired by the layout. The dots under `Indicator` are in the items' order.
    engine::Node* LeftBtn = nullptr;
    engine::Node* RightBtn = nullptr;
    engine::Node* Indicator = nullptr;
    engine::Vec2 Left;
    engine::Vec2 Mid;
    engine::Vec2 Rignt;
    engine::Node* OneOnOne = nullptr;
    engine::Node* friends = nullptr;
    engine::Node* practice = nullptr;
    engine::Image selectedDot;
    engine::Image unselectedDot;

    std::array<GameButtonType, 3> GameButton{};

    void Start() override;
    void LeftClick();
    void RightClick();

    // The item now in the middle, in the order one on one, friends, practice; -1 when none is.
    int middle() const;

private:
    void slide(int item, int slot, engine::Vec2 to);
    void jump(int item, int slot, engine::Vec2 to);
    engine::Vec2 place(int slot) const;
    void showDots();
};
