#pragma once

namespace engine {
class Node;
}

// A screen shaped like the table: felt, six seats with avatar, name, balance and clock, the closed and
// open decks, the joker, fourteen cards in hand, the table's buttons and its status line.
class TableLikeScreen {
public:
    static void build(engine::Node& root);
};
