#pragma once
#include <string>

#include "engine/Component.h"
#include "link/CardSet.h"

class ChatMessage;

namespace Pellora {

// The wild-joker card of the deal ("JOKER_CARD"): sets the hub's joker rank (a printed joker makes
// aces wild) and shows the card, here and on the result panel. The picture is the facet of the
// component's own node.
class JokerCardScript : public engine::Component {
public:
    // The result panel, found by its name "Result" when the widget starts; its joker picture is its
    // descendant "JokerCard".
    engine::Node* ResultPanel = nullptr;
    // Face code of the wild-joker card as text; empty before a deal and after a reset.
    static inline std::string jokerCard;

    void jokercard(const CardSet& card);
    void onResetPlayer();

    void Start() override;
    void OnEnable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
    void showOnResult(const std::string& picture);
};

}  // namespace Pellora
