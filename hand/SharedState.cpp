/*
 * Puts the hub's flags and the hand's sort, hold, drag and selection statics back to their start
 * values in one call.
 */
#include "hand/SharedState.h"

#include "hand/Card.h"
#include "hand/CardDrag.h"
#include "hand/CardHolderScript.h"
#include "hand/Draggable.h"
#include "link/GameController.h"

namespace Pellora {

void SharedState::reset() {
    GameController::restoreStartValues();
    CardHolderScript::Sort = false;
    Draggable::Hold = false;
    CardDrag::itemBeginDrag = nullptr;
    Card::selectCardCounter = 0;
}

}  // namespace Pellora
