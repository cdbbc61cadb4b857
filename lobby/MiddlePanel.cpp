/*
 * Runs a three-item carousel in which an item's index is its slot and the node's position follows
 * it. A click slides the middle item out, places the next one on the opposite side, slides it in
 * and repaints the dots. Slots change at once while the nodes move for a second, so a click in
 * mid-slide starts from the new state.
 */
#include "lobby/MiddlePanel.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void MiddlePanel::Start() {
    GameButton = {GameButtonType{0, OneOnOne}, GameButtonType{1, friends}, GameButtonType{1, practice}};
    for (int item = 0; item < 3; ++item) jump(item, GameButton[item].index, place(GameButton[item].index));
    showDots();
}

int MiddlePanel::middle() const {
    for (int item = 0; item < 3; ++item)
        if (GameButton[item].index == 0) return item;
    return -1;
}

engine::Vec2 MiddlePanel::place(int slot) const { return slot < 0 ? Left : (slot == 0 ? Mid : Rignt); }

void MiddlePanel::jump(int item, int slot, engine::Vec2 to) {
    GameButtonType& entry = GameButton[item];
    entry.index = slot;
    if (!entry.Button) return;
    // A slide still running would go on overwriting the position set here.
    engine().tweens().kill(*entry.Button);
    entry.Button->position = to;
}

void MiddlePanel::slide(int item, int slot, engine::Vec2 to) {
    GameButtonType& entry = GameButton[item];
    entry.index = slot;
    if (!entry.Button) return;
    engine().tweens().kill(*entry.Button);
    engine().tweens().moveLocal(*entry.Button, to, kSlideSeconds);
}

void MiddlePanel::LeftClick() {
    const int current = middle();
    if (current < 0) return;
    const int next = (current + 1) % 3;
    slide(current, -1, Left);
    // The next item may be parked on the left from an earlier click, so it is put on the right
    // before it slides in.
    jump(next, 1, Rignt);
    slide(next, 0, Mid);
    showDots();
}

void MiddlePanel::RightClick() {
    const int current = middle();
    if (current < 0) return;
    const int next = (current + 1) % 3;
    slide(current, 1, Rignt);
    jump(next, -1, Left);
    slide(next, 0, Mid);
    showDots();
}

void MiddlePanel::showDots() {
    if (!Indicator) return;
    // With -1 no dot matches and all are drawn unselected.
    const int current = middle();
    for (std::size_t dot = 0; dot < Indicator->childCount(); ++dot) {
        engine::Node& node = Indicator->childAt(dot);
        if (!node.image()) continue;
        const engine::Image& look = static_cast<int>(dot) == current ? selectedDot : unselectedDot;
        node.image()->sprite = look.sprite;
        node.image()->tint = look.tint;
    }
}
