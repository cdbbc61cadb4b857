#include "table/FinishGameScript.h"

#include <string>

#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "link/FaceCode.h"
#include "link/GameController.h"
#include "table/DropCardFinish.h"

using engine::Debug;

namespace Pellora {

void FinishGameScript::yesAction() {
    const Card* chosen = card ? card->getComponent<Card>() : nullptr;
    if (!chosen) {
        close();
        return;
    }
    Debug::Log(std::to_string(chosen->CardID) + " sending card " + std::to_string(chosen->Index));
    TableCommands::allCardAreDone(chosen->CardID);
    // The slot shows the card in place of its outline and hint, as it does for the rest of the show.
    if (DropCardFinish* finish = slot())
        finish->setSpriteForCard(FaceCode::pictureName(chosen->Index));
    else if (cardImage && cardImage->image())
        cardImage->image()->sprite = FaceCode::pictureName(chosen->Index);
    close();
}

void FinishGameScript::noAction() {
    putCardBack();
    close();
}

void FinishGameScript::cancel() {
    if (card) putCardBack();
    close();
}

void FinishGameScript::putCardBack() {
    if (card && !card->destroyed()) {
        if (cardHolder && cardHolder->hasNode() && card->parent() != &cardHolder->node())
            card->setParent(cardHolder->node());
        card->setActive(true);
        GameController::resetCards();
    }
    if (cardImage && cardImage->image()) cardImage->image()->sprite = kEmptySlot;
    if (DropCardFinish* finish = slot()) finish->resetImage();
    card = nullptr;
}

// The slot's own component, on the picture node or on the slot it belongs to.
DropCardFinish* FinishGameScript::slot() const {
    if (!cardImage) return nullptr;
    if (auto* own = cardImage->getComponent<DropCardFinish>()) return own;
    return cardImage->parent() ? cardImage->parent()->getComponent<DropCardFinish>() : nullptr;
}

void FinishGameScript::close() {
    if (hasNode()) node().setActive(false);
}

}  // namespace Pellora
