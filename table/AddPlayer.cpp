#include "table/AddPlayer.h"

#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "link/MessageFields.h"
#include "table/Opponent.h"

namespace Pellora {

namespace {
constexpr int kTwoSeats = 2;
// At a table for two the opponent sits across, in the third seat when the table has one.
constexpr std::size_t kAcrossSeat = 2;
}  // namespace

void AddPlayer::Awake() {
    if (!Opponents.empty()) return;
    for (const auto& child : node().children())
        if (child->getComponent<Opponent>()) Opponents.push_back(child.get());
}

void AddPlayer::Start() {
    for (engine::Node* seat : Opponents)
        if (seat) seat->setActive(false);
}

void AddPlayer::OnEnable() {
    // Another table starts with nobody known.
    listen(GameDelegate::onChangeGame, [this] { known_.clear(); });
    listen(GameController::onAddPlayer, [this](const nlohmann::json& record) { addPlayer(record); });
    listen(GameController::onRemovePlayer,
           [this](const std::string& id, const std::string& name) { removePlayer(id, name); });
}

engine::Node* AddPlayer::seatNumbered(int number) const {
    const std::string name = "Seat" + std::to_string(number);
    for (engine::Node* seat : Opponents)
        if (seat && seat->name() == name) return seat;
    return nullptr;
}

engine::Node* AddPlayer::seatForTwo() const {
    if (Opponents.empty()) return nullptr;
    return Opponents.size() > kAcrossSeat ? Opponents[kAcrossSeat] : Opponents.back();
}

engine::Node* AddPlayer::getChair(const nlohmann::json& record) {
    const GameManager* game = GameManager::getInstance();
    const auto table = MessageFields::parseInt32(MessageFields::text(record, "TABLE_NUMBER"));
    if (!game || !table) return nullptr;
    const long d = static_cast<long>(game->MyTable) - *table;
    const long number = d > 0 ? kTableSeats - d : -d;
    if (number <= 0 || number >= kTableSeats) return nullptr;
    return seatNumbered(static_cast<int>(number));
}

void AddPlayer::addPlayer(const nlohmann::json& record) {
    const std::string name = MessageFields::text(record, "DISPLAY_NAME");
    const std::string id = MessageFields::text(record, "PLAYER_ID");
    // Every room state lists the whole table again; only a newcomer is announced.
    if (!known_.contains(id)) GameController::Message = name + " joined the table.";
    const UserController* user = UserController::getInstance();
    if (id.empty() || (user && id == user->ConnectionId)) return;
    known_.insert(id);
    const GameManager* game = GameManager::getInstance();
    engine::Node* seat = nullptr;
    if (game && game->NumberofUser == kTwoSeats) {
        seat = seatForTwo();
        if (seat && seat->activeSelf()) return;
    } else {
        seat = getChair(record);
    }
    if (!seat) {
        engine::Debug::Log("no seat for " + id + " at table number " + MessageFields::text(record, "TABLE_NUMBER"));
        return;
    }
    Opponent* opponent = seat->getComponent<Opponent>();
    if (!opponent) return;
    // Whoever sat here before is gone: the seat starts over for the newcomer.
    opponent->StopTimer();
    // The room's entry says how the player stands (a returning table may list a dropped player or an
    // empty chair); the seat, shown anew, has not read this room state itself.
    const auto status = MessageFields::parseInt32(MessageFields::text(record, "PLAYER_STATUS"));
    opponent->playerStatus = status.value_or(BasePlayer::kStatusPlaying);
    opponent->player_id = id;
    opponent->updateName(name);
    // Another player's balance is not known at this table: the line waits for the server's score.
    opponent->updateCoin(MessageFields::text(record, "COIN"));
    Nodes::setShown(opponent->UserData, true);
    seat->setActive(true);
    opponent->updateStatus();
    if (opponent->playerStatus == BasePlayer::kStatusDropped) opponent->pack_player();
}

void AddPlayer::removePlayer(const std::string& playerId, const std::string& displayName) {
    if (playerId.empty()) return;
    for (engine::Node* seat : Opponents) {
        Opponent* opponent = seat ? seat->getComponent<Opponent>() : nullptr;
        if (!opponent || opponent->player_id != playerId) continue;
        known_.erase(playerId);
        GameController::Message = displayName + " exit from the table.";
        Nodes::setShown(opponent->chair, true);
        Nodes::setShown(opponent->UserData, false);
        opponent->player_id.clear();
        opponent->_name.clear();
        opponent->showName("");
        Nodes::setText(opponent->Coin, "");
        seat->setActive(false);
        return;
    }
}

}  // namespace Pellora
