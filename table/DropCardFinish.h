#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/PointerHandlers.h"

namespace Pellora {

// The finish slot: dropping the card to finish with onto it, in the player's turn with 14 cards, opens
// the finish confirmation with that card. It shows the chosen card, or the empty slot with its hint.
class DropCardFinish : public engine::Component, public engine::IDropHandler {
public:
    static constexpr int kFullHand = 14;

    engine::Node* cardImage = nullptr;
    engine::Node* textMessage = nullptr;
    engine::Node* placeHolderImage = nullptr;

    void setSpriteForCard(const std::string& picture);
    void resetImage();

    void OnDrop(const engine::PointerEvent& event) override;
    void OnEnable() override;
};

}  // namespace Pellora
