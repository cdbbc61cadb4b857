/*
 * Keeps the open deck's picture in step with OPEN_CARD messages. Enabling subscribes, a message's
 * body is read into a card, and openCard records its number, sets picture, tint and joker badge,
 * and clears the shared isGameOver flag.
 */
#include "table/openDeckScript.h"

#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/FaceCode.h"
#include "link/GameController.h"
#include "table/CardRecord.h"

using engine::Debug;

namespace Pellora {

namespace {
constexpr engine::Color kEmptyDeckGrey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
}  // namespace

void openDeckScript::Start() { Nodes::setShown(JokerCard, false); }

void openDeckScript::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string& /*sender*/, const ChatMessage& message) { onRecivedMassage(message); });
}

void openDeckScript::onRecivedMassage(const ChatMessage& message) {
    if (message.tag() != "OPEN_CARD" || !message.object()) return;
    const auto card = CardRecord::face(*message.object());
    if (!card) {
        Debug::Log("open card without a readable face: " + message.text().substr(0, 120));
        // The deck keeps its last picture and number, and isGameOver is left as it was.
        return;
    }
    openCard(*card);
}

void openDeckScript::openCard(const CardSet& card) {
    Debug::Log("Index " + std::to_string(card.index));
    openCardNumber = std::to_string(card.index);
    engine::Image* picture = node().image();
    // The first card adds the image when the node has none; later calls find it.
    if (!picture) picture = &node().addImage();
    if (card.index == FaceCode::kBack) {
        picture->sprite = "cards/blankcard";
        picture->tint = kEmptyDeckGrey;
        Nodes::setShown(JokerCard, false);
    } else {
        picture->sprite = FaceCode::pictureName(card.index);
        // Takes off the grey that an empty deck may have left on the same image.
        picture->tint = kWhite;
    }
    Nodes::setShown(JokerCard, card.joker);
    GameController::isGameOver = false;
}

}  // namespace Pellora
