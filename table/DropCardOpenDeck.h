#pragma once
#include "engine/Component.h"
#include "engine/PointerHandlers.h"

namespace Pellora {

// Discarding by dragging a hand card onto the open deck: in the player's turn with 14 cards the card
// goes to the server and the open deck takes its picture; otherwise the card goes back to the hand.
class DropCardOpenDeck : public engine::Component, public engine::IDropHandler {
public:
    static constexpr int kFullHand = 14;
    static constexpr const char* kPickFirst = "Pick a card from Open/Close Deck";

    // The open deck's picture; the component's own node when left unset.
    engine::Node* CardPanel = nullptr;

    void OnDrop(const engine::PointerEvent& event) override;
};

}  // namespace Pellora
