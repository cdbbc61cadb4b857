#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Vec2.h"

class ChatMessage;

namespace Pellora {

// The deal's card history: a row of the cards already played ("CARD_HISTORY"), emptied and sent behind
// the table at every result. The table screen's history button brings the panel in front and back.
class DealCardPanel : public engine::Component {
public:
    // The row that holds the pictures.
    engine::Node* CardPanel = nullptr;
    // Makes one card picture of the row (the template of a cell).
    std::function<void(engine::Node&)> cell;

    void removeCard();
    void addCard(std::int32_t faceCode);

    void OnEnable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
};

}  // namespace Pellora
