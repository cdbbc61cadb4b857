#pragma once
#include <string>

#include "engine/Component.h"
#include "link/CardSet.h"

class ChatMessage;

namespace Pellora {

// The open deck: shows the top discard the server announces ("OPEN_CARD"), the grey blank card when
// the open deck is empty, and the joker badge over a card that acts as a joker in this deal. The
// picture is the facet of the component's own node.
class openDeckScript : public engine::Component {
public:
    std::string openCardNumber;
    engine::Node* JokerCard = nullptr;

    void openCard(const CardSet& card);

    void Start() override;
    void OnEnable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
};

}  // namespace Pellora
