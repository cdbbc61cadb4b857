#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

class CardHolderScript;
class DropCardFinish;

// The confirmation after the player chose a card to finish with: yes sends it as the finishing card,
// no puts it back into the hand.
class FinishGameScript : public engine::Component {
public:
    static constexpr const char* kEmptySlot = "";

    // The card being finished (a card widget of the hand, hidden while the question is open).
    engine::Node* card = nullptr;
    // The finish slot's picture node.
    engine::Node* cardImage = nullptr;
    CardHolderScript* cardHolder = nullptr;

    void yesAction();
    void noAction();
    // The server refused the show: the card sent with yes comes back too.
    void cancel();

private:
    DropCardFinish* slot() const;
    void putCardBack();
    void close();
};

}  // namespace Pellora
