#include "table/FinishGameScript.h"

#include <string>

#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/CardHolderScript.h"
#include "link/FaceCode.h"
#include "link/GameController.h"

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
    if (cardImage && cardImage->image()) cardImage->image()->sprite = FaceCode::pictureName(chosen->Index);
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
    card = nullptr;
}

void FinishGameScript::close() {
    if (hasNode()) node().setActive(false);
}

}  // namespace Pellora
