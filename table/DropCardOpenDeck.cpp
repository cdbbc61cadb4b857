/*
 * Handles a card dropped on the open deck as the local player's discard. In turn and with a full
 * hand, it sends the card to the server, shows its picture on the deck at once and puts the widget
 * back in the pool.
 */
#include "table/DropCardOpenDeck.h"

#include <string>

#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "hand/Card.h"
#include "hand/Draggable.h"
#include "link/GameController.h"
#include "table/HandCards.h"
#include "table/Player.h"

namespace Pellora {

void DropCardOpenDeck::OnDrop(const engine::PointerEvent& event) {
    engine::Node* item = event.pointerDrag;
    Draggable* drag = item ? item->getComponent<Draggable>() : nullptr;
    Card* card = item ? item->getComponent<Card>() : nullptr;
    if (!GameController::GameStarted || GameController::isGameOver) {
        engine::Debug::Log("GameOver");
    } else if (Player::isTurnOn && drag && card) {
        // A full hand means the player has drawn; otherwise the card stays and a toast says to
        // pick first.
        if (HandCards::count(drag->_holder) == kFullHand) {
            TableCommands::SendMyCard(std::to_string(card->CardID), std::to_string(card->Index));
            engine::Node& panel = CardPanel ? *CardPanel : node();
            const std::string picture = item->image() ? item->image()->sprite : std::string();
            engine::Image& shown = panel.image() ? *panel.image() : panel.addImage();
            shown.sprite = picture;
            shown.tint = engine::Color{1, 1, 1, 1};
            drag->retrunToParent = false;
            drag->deletePlaceHolder();
            item->setActive(false);
            // The widget stays one of the hand's pool, hidden, for the next card drawn.
            HandCards::returnToPool(drag->_holder, *item);
            // Ends the turn locally right away, so another drop cannot send a second card.
            Player::isTurnOn = false;
        } else {
            GameController::showToast(kPickFirst);
        }
    }
    // Reached on every path, refused drops included, so the drag hold is released each time.
    Draggable::Hold = false;
    GameController::createGroup();
}

}  // namespace Pellora
