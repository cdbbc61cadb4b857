/*
 * Takes the deal's joker from a JOKER_CARD message, stores its rank in GameController for the rest
 * of the game, and draws its face on this node and on the result panel. A reset restores the card
 * back here.
 */
#include "table/JokerCardScript.h"

#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/FaceCode.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "table/CardRecord.h"
#include "table/TableNodes.h"

namespace Pellora {

// A panel assigned beforehand is kept; the search by name is only a fallback.
void JokerCardScript::Start() {
    if (!ResultPanel) ResultPanel = TableNodes::near(node(), "Result");
}

void JokerCardScript::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string& /*sender*/, const ChatMessage& message) { onRecivedMassage(message); });
    listen(GameController::onResetPlayer, [this] { onResetPlayer(); });
}

void JokerCardScript::onRecivedMassage(const ChatMessage& message) {
    if (message.tag() != "JOKER_CARD" || !message.object()) return;
    const auto card = CardRecord::face(*message.object());
    // The rank decides which cards are wild: without one the deal's joker stays as it was.
    if (!card || !MessageFields::parseInt32(MessageFields::text(*message.object(), "RANK"))) {
        engine::Debug::Log("joker card without a readable rank or face: " + message.text().substr(0, 120));
        return;
    }
    jokercard(*card);
}

void JokerCardScript::jokercard(const CardSet& card) {
    // Rank 0 is stored as 1, while a rank such as 7 is stored unchanged.
    GameController::JokerCard = card.rank == 0 ? 1 : card.rank;
    jokerCard = std::to_string(card.index);
    const std::string picture = FaceCode::pictureName(card.index);
    if (node().image())
        node().image()->sprite = picture;
    else
        node().addImage(picture);
    showOnResult(picture);
    // A new joker means a new deal, so this undoes the flag that GameSynchronize sets when
    // answering a show.
    GameController::isGameOver = false;
}

void JokerCardScript::showOnResult(const std::string& picture) {
    if (!ResultPanel) return;
    if (engine::Node* joker = ResultPanel->find("JokerCard"); joker && joker->image()) joker->image()->sprite = picture;
}

// The rank in GameController and the picture on the result panel stay until the next joker card
// replaces them.
void JokerCardScript::onResetPlayer() {
    jokerCard.clear();
    if (node().image()) node().image()->sprite = FaceCode::pictureName(FaceCode::kBack);
}

}  // namespace Pellora
