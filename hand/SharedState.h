#pragma once

namespace Pellora {

// The statics that the game's code shares by name across screens and that stay statics for that
// reason: the hand's (CardHolderScript::Sort, Draggable::Hold, CardDrag::itemBeginDrag,
// Card::selectCardCounter) and the hub's table-wide flags (GameController). The hand is the lowest room
// that sees them all. A fresh run (every test) starts them over here, so no run sees another's values.
class SharedState {
public:
    static void reset();
};

}  // namespace Pellora
