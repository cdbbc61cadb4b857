#pragma once

namespace engine {
class Node;
}

namespace Pellora {

class CardHolderScript;

// The hand's widgets as the table screen shows them, built under a given parent (the screen's canvas):
//   Hand/CardHolder      the row of cards and separators (pools of 14 cards and 6 separators)
//   Hand/CardGroups      the 14 group strips
//   Hand/MaxGroup        the notice shown when no separator is free for a new group
//   Hand/Point_Score     the hand's points
class HandLayout {
public:
    static constexpr float kCardWidth = 70;
    static constexpr float kCardHeight = 100;
    static constexpr float kSpaceWidth = 30;

    static CardHolderScript& build(engine::Node& parent);

    // One pooled widget of each kind, as the holder and the strip manager create them.
    static void buildCard(engine::Node& widget);
    static void buildSpace(engine::Node& widget);
    static void buildStrip(engine::Node& widget);
};

}  // namespace Pellora
