#pragma once

namespace engine {
class Node;
}

namespace Pellora {

class CardHolderScript;

// What the drop slots need to know of the hand: how many cards it holds, counting one lifted by a drag,
// and how a card that left the row goes back into the hand's pool.
class HandCards {
public:
    static int count(const CardHolderScript* holder);
    // At the place of `slot` in the row when given (a drag's placeholder), else at the row's end.
    static void returnToPool(CardHolderScript* holder, engine::Node& card, const engine::Node* slot = nullptr);
};

}  // namespace Pellora
