/*
 * Counts the usable cards of a hand and puts a card that was moved elsewhere back under the
 * holder's node.
 */
#include "table/HandCards.h"

#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"

namespace Pellora {

int HandCards::count(const CardHolderScript* holder) {
    if (!holder) return 0;
    int n = 0;
    for (const Card* card : holder->CardArray)
        if (card && card->hasNode() && card->node().activeSelf() && !card->node().destroyed()) ++n;
    return n;
}

// A card already under the holder keeps its place. A slot with another parent is ignored, giving
// -1, the row's end.
void HandCards::returnToPool(CardHolderScript* holder, engine::Node& card, const engine::Node* slot) {
    if (!holder || !holder->hasNode() || card.parent() == &holder->node()) return;
    const bool inRow = slot && slot->parent() == &holder->node();
    card.setParent(holder->node(), inRow ? slot->siblingIndex() : -1);
    card.touchable = true;
}

}  // namespace Pellora
