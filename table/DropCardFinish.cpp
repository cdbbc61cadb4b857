#include "table/DropCardFinish.h"

#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/Draggable.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "table/DropCardOpenDeck.h"
#include "table/HandCards.h"
#include "table/Player.h"

using engine::Debug;

namespace Pellora {

void DropCardFinish::OnEnable() {
    listen(GameDelegate::onClearFinishCard, [this] { resetImage(); });
}

void DropCardFinish::setSpriteForCard(const std::string& picture) {
    if (cardImage) {
        if (cardImage->image())
            cardImage->image()->sprite = picture;
        else
            cardImage->addImage(picture);
    }
    Nodes::setShown(cardImage, true);
    Nodes::setShown(placeHolderImage, false);
    Nodes::setShown(textMessage, false);
}

void DropCardFinish::resetImage() {
    Nodes::setShown(cardImage, false);
    Nodes::setShown(placeHolderImage, true);
    Nodes::setShown(textMessage, true);
}

void DropCardFinish::OnDrop(const engine::PointerEvent& event) {
    // Out of turn, or once the deal is closing, the end of the drag puts the card back in the hand.
    if (!GameController::GameStarted || GameController::isGameOver || !Player::isTurnOn) return;
    Debug::Log("Find Drop");
    engine::Node* item = event.pointerDrag;
    Draggable* drag = item ? item->getComponent<Draggable>() : nullptr;
    if (!drag) return;
    if (HandCards::count(drag->_holder) != kFullHand) {
        GameController::showToast(DropCardOpenDeck::kPickFirst);
        return;
    }
    if (item->getComponent<Card>()) {
        Debug::Log("Card Hide");
        item->setActive(false);
        GameController::resetCards();
        GameController::showGameFinishPanel(item);
    }
    Draggable::Hold = false;
    GameController::createGroup();
    // The card stays in the hand's pool: the confirmation shows it again when the finish is called off.
    HandCards::returnToPool(drag->_holder, *item, drag->placeholder);
    drag->deletePlaceHolder();
}

}  // namespace Pellora
