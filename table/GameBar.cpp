/*
 * Fills the table's top strip from the room's messages. OnEnable empties the strip and subscribes
 * onRecivedMassage, which marks the game as started on NEW_GAME_WAITING and hands a ROOM_INFO to
 * fill. That method clears the container and adds the fields again in a fixed order, each built by
 * sample and finished through its GameBarElement. The prize depends on isGameStart, so
 * NEW_GAME_WAITING has to arrive before the ROOM_INFO that is to show it.
 */
#include "table/GameBar.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "table/GameBarElement.h"

using json = nlohmann::json;

using engine::Debug;

namespace Pellora {

namespace {
constexpr int kPractice = 3;

bool practice() {
    const GameManager* game = GameManager::getInstance();
    return game && game->GameType == kPractice;
}

std::string stake(float amount) {
    // The largest float has 39 digits before the point; with sign, point, two decimals and
    // terminator that makes 44 characters, so 48 hold any amount.
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(amount));
    return GameController::removeDecimalPoint(text);
}

// Besides returning the label this stores the kind in the shared GameManager, where the table's
// drop and leave rules read it. Kind 3 with type 201 gives "POOL 201", with an unlisted type plain
// "POOL". An unknown kind gives an empty text and leaves Varient as it was.
std::string kindText(std::int32_t kind, std::int32_t type) {
    GameManager* game = GameManager::getInstance();
    switch (kind) {
        case 1:
            if (game) game->Varient = 1;
            return "POINT";
        case 3:
            if (game) game->Varient = 3;
            return type == 101 || type == 201 ? "POOL " + std::to_string(type) : "POOL";
        case 2:
            if (game) game->Varient = 2;
            return type == 2 || type == 3 || type == 6 ? "DEAL " + std::to_string(type) : "DEAL";
        default:
            return "";
    }
}

std::string localId() {
    const UserController* user = UserController::getInstance();
    return user ? user->ConnectionId : std::string();
}
}  // namespace

void GameBar::OnEnable() {
    node().setActive(true);
    isGameStart = false;
    clearData();
    Nodes::setShown(InfoBtn, !practice());
    listen(GameController::onRecivedMassage,
           [this](const std::string& sender, const ChatMessage& message) { onRecivedMassage(sender, message); });
}

void GameBar::ShowInfo() { Nodes::setShown(GameInfoPopUp, true); }

void GameBar::ShowTDSInfo() {
    Nodes::setShown(GameInfoPopUp, false);
    Nodes::setShown(PopUpInfo, true);
}

void GameBar::clearData() {
    game_id.clear();
    round.clear();
    if (!Container) return;
    // Destroying takes a field out of the list at once, so the list is copied first.
    std::vector<engine::Node*> fields;
    for (const auto& field : Container->children()) fields.push_back(field.get());
    for (engine::Node* field : fields) field->destroy();
}

void GameBar::addField(const std::string& text, const std::optional<std::string>& picture) {
    if (!Container || !sample) return;
    engine::Node& field = Container->addChild("Field");
    sample(field);
    field.scale = {1, 1};
    auto* element = field.getComponent<GameBarElement>();
    if (!element) return;
    Nodes::setText(element->label, text);
    if (picture)
        element->ShowImage(*picture);
    else
        element->hideImage();
}

void GameBar::onRecivedMassage(const std::string& /*sender*/, const ChatMessage& message) {
    const std::string& tag = message.tag();
    if (tag == "NEW_GAME_WAITING") {
        isGameStart = true;
    } else if (tag == "ROOM_INFO") {
        try {
            fill(*message.object());
        } catch (const std::exception& error) {
            // What was added stays; the bar is a courtesy, the table goes on.
            Debug::Log(std::string("GameBar: ") + error.what());
        }
    }
}

void GameBar::fill(const json& msg) {
    const std::int32_t addressee = MessageFields::int32(msg, "PLAYER_NAME");
    // An addressee of -1 means everyone. Any other number must equal the local id read as an
    // integer, so a player whose id does not parse ignores addressed messages and keeps the strip
    // as it is.
    if (addressee != -1) {
        const auto mine = MessageFields::parseInt32(localId());
        if (!mine || *mine != addressee) return;
    }
    clearData();
    addField("#" + MessageFields::text(msg, "ROOM_ID"));
    addField(MessageFields::text(msg, "ROUND"));
    game_id = MessageFields::text(msg, "ROOM_ID");
    round = MessageFields::text(msg, "ROUND");
    const std::int32_t kind = MessageFields::int32(msg, "Verient");
    const std::int32_t type = MessageFields::has(msg, "VerientType") ? MessageFields::int32(msg, "VerientType") : 0;
    addField(kindText(kind, type));
    const std::string currency = practice() ? "" : "Rs.";
    addField("Entry: " + currency + stake(MessageFields::amount(msg, "GAME_ENTRY")), Coins);
    // Kind 1 shows no prize at any time. The other kinds end with four fields before a game has
    // started and with five afterwards.
    if (kind == 1 || !isGameStart) return;
    addField("Prize: " + currency + stake(MessageFields::amount(msg, "Price")), Prize);
}

}  // namespace Pellora
