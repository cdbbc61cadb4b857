#include "table/DealCardPanel.h"

#include <vector>

#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/FaceCode.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "table/CardRecord.h"

namespace Pellora {

void DealCardPanel::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string& /*sender*/, const ChatMessage& message) { onRecivedMassage(message); });
}

void DealCardPanel::onRecivedMassage(const ChatMessage& message) {
    const std::string& tag = message.tag();
    const nlohmann::json* object = message.object();
    if (!object) return;
    if (tag == "CARD_HISTORY") {
        removeCard();
        const auto cards = object->find("CARDS");
        if (cards == object->end() || !cards->is_array()) return;
        for (const nlohmann::json& code : *cards) {
            const auto face = MessageFields::parseInt32(MessageFields::textOf(code));
            // A code the picture set has no card for is left out rather than drawn as a blank.
            if (face && CardRecord::isPictureCode(*face)) addCard(*face);
        }
    } else if (tag == "RESULT_MESSAGE" || tag == "WAITING_FOR_NEXT_ROUND" || tag == "RESULT") {
        removeCard();
        node().setAsFirstSibling();
    }
}

void DealCardPanel::removeCard() {
    if (!CardPanel) return;
    // Destroying takes a node out of the row at once, so the row is listed first.
    std::vector<engine::Node*> pictures;
    for (const auto& picture : CardPanel->children()) pictures.push_back(picture.get());
    for (engine::Node* picture : pictures) picture->destroy();
}

void DealCardPanel::addCard(std::int32_t faceCode) {
    if (!CardPanel) return;
    engine::Node& picture = CardPanel->addChild("Cell");
    if (cell) cell(picture);
    picture.scale = {1, 1};
    if (picture.image())
        picture.image()->sprite = FaceCode::pictureName(faceCode);
    else
        picture.addImage(FaceCode::pictureName(faceCode));
}

}  // namespace Pellora
