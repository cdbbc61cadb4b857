/*
 * Shows the discards of the one player set through SetPlayerID. A "PLAYER_DISCARD" message for
 * that player empties the row and fills it again from the message's pairs, so the list replaces
 * what was shown and is not added to it. Messages that end the round or move the seats empty the
 * row and hide the panel.
 */
#include "table/DisCardedCardHistory.h"

#include <vector>

#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/FaceCode.h"
#include "link/GameController.h"
#include "link/MessageFields.h"
#include "table/CardRecord.h"

namespace Pellora {

void DisCardedCardHistory::OnEnable() {
    listen(GameController::onRecivedMassage,
           [this](const std::string& /*sender*/, const ChatMessage& message) { onRecivedMassage(message); });
}

void DisCardedCardHistory::onRecivedMassage(const ChatMessage& message) {
    const std::string& tag = message.tag();
    const nlohmann::json* object = message.object();
    if (!object) return;
    if (tag == "PLAYER_DISCARD") {
        engine::Debug::Log(message.text());
        // With no player chosen nothing matches, not even a message that lacks "PLAYER_ID".
        if (Player_ID.empty() || MessageFields::text(*object, "PLAYER_ID") != Player_ID) return;
        removeCard();
        const auto cards = object->find("CARDS");
        // The old cards are already gone by now, so without new ones the panel closes instead of
        // standing empty.
        if (cards == object->end() || !cards->is_array() || cards->empty()) {
            close();
            return;
        }
        init(*cards);
    } else if (tag == "NEW_GAME_WAITING" || tag == "REARRANGE_SEAT" || tag == "RESULT_MESSAGE") {
        engine::Debug::Log(message.text());
        removeCard();
        close();
    }
}

void DisCardedCardHistory::init(const nlohmann::json& pairs) {
    if (!CardPanel || !pairs.is_array()) return;
    for (const nlohmann::json& pair : pairs) {
        // A malformed pair is skipped on its own, and the rest of the list is still drawn.
        if (!pair.is_array() || pair.empty()) continue;
        const auto face = MessageFields::parseInt32(MessageFields::textOf(pair[0]));
        if (!face || !CardRecord::isPictureCode(*face)) continue;
        const auto flag = pair.size() > 1 ? MessageFields::parseInt32(MessageFields::textOf(pair[1])) : std::nullopt;
        engine::Node& picture = CardPanel->addChild("Cell");
        if (cell) cell(picture);
        engine::Image& shown = picture.image() ? *picture.image() : picture.addImage();
        shown.sprite = FaceCode::pictureName(*face);
        // Only a flag of exactly 1 leaves the picture untinted: [code, 1] is plain, while [code,
        // 0], a lone [code] and an unreadable flag all get the tint.
        shown.tint = flag == 1 ? engine::Color{1, 1, 1, 1} : kFlaggedTint;
    }
}

void DisCardedCardHistory::removeCard() {
    if (!CardPanel) return;
    // Destroying takes a node out of the row at once, so the row is listed first.
    std::vector<engine::Node*> pictures;
    for (const auto& picture : CardPanel->children()) pictures.push_back(picture.get());
    for (engine::Node* picture : pictures) picture->destroy();
}

void DisCardedCardHistory::close() {
    // Hiding needs a node to act on, so a component not attached to one ignores the call.
    if (hasNode()) node().setActive(false);
}

}  // namespace Pellora
