#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Component.h"
#include "engine/Vec2.h"
#include "link/CardSet.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

// One player's place at the table: name, money or score line, dealer mark and turn timer. Every shown
// seat listens to all room messages and reacts to those that name its player (its room-server
// connection id); the local seat (Player) and the opponents' seats (Opponent) fill in what the cards do.
class BasePlayer : public engine::Component {
public:
    static constexpr int kStatusPlaying = 1;
    static constexpr int kStatusDropped = 3;
    static constexpr int kStatusEmptyChair = 5;
    static constexpr int kClockSeconds = 3;

    // Widgets, set by the seat's layout.
    engine::Node* userName = nullptr;
    engine::Node* Coin = nullptr;
    engine::Node* Image = nullptr;
    engine::Node* playerTurn = nullptr;
    // The turn-time bar: its width follows the seconds left of the turn.
    engine::Node* TimerImage = nullptr;
    engine::Node* dealerSymbol = nullptr;
    engine::Node* TimeObject = nullptr;
    engine::Node* timerValue = nullptr;
    engine::Node* Symbol = nullptr;
    // The initials on the round avatar, kept in step with the name.
    engine::Node* Initials = nullptr;

    float time = 0;
    bool isTimeOn = false;
    bool requestCard = false;
    bool isMyTurn = false;
    std::string _name;
    float coin = 0;
    // The seat's player: the room-server connection id as text; empty or "-1" while nobody sits here.
    std::string player_id;
    int playerStatus = 0;
    bool Mute = true;
    engine::Vec2 initNamePos;

    BasePlayer();

    virtual void updateStatus() {}
    virtual void RemoveTossCard() {}
    virtual void tossCard(const CardSet& /*card*/) {}
    virtual void pack_player() {}
    virtual void ShortedCard(const nlohmann::json& /*cards*/) {}
    // Whether the seat took the deal (a seat may refuse one that cannot be a deal).
    virtual bool DistributeCard(const nlohmann::json& /*cards*/) { return true; }
    virtual void TurnPlayer() {}
    virtual void addCard(const CardSet& /*card*/) {}
    virtual void addDealCard(const CardSet& /*card*/) {}
    virtual void UpdatePlayer(const nlohmann::json& /*data*/) {}
    virtual void ShowCard(const CardSet& card);
    virtual void ResetPlayer();
    virtual void DiscardExtraCard(const std::string& /*extraCard*/, const std::string& /*cardPosition*/) {}

    void StopTimer();
    void StartTimer() {}
    void ShowHistroyCard();
    static std::string UppercaseFirst(const std::string& s);
    void setPlayerName(const std::string& name) { _name = name; }
    const std::string& getPlayerName() const { return _name; }

    // Whether a message field names this seat's player; a seat nobody holds is never named.
    bool names(const nlohmann::json& message, const char* key = "PLAYER") const;
    bool seated() const { return !player_id.empty() && player_id != "-1"; }
    // Whether that player holds a seat at this table (this one, the local one or another chair).
    bool atThisTable(const std::string& playerId) const;
    // Shows a name on the plate and its initials on the avatar.
    void showName(const std::string& shown);

    void Awake() override;
    void OnEnable() override;

protected:
    virtual bool isLocal() const { return false; }
    // The money or score line as the seat shows it when nothing else is known.
    virtual void applyBalance();
    // Refreshes the line when the table re-read the user's balance.
    virtual void onUpdateCoin() {}
    void onChangeGame();
    static std::string localConnectionId();
    void setCoinLine(const std::string& coinText, const std::string& symbol);

private:
    void onRecivedMassage(const ChatMessage& message);
    void react(const std::string& tag, const nlohmann::json& message);
    void onTime(const nlohmann::json& message);
    void onTotalPoint(const nlohmann::json& message);
    void onRoomInfo(const nlohmann::json& message);
    void showTimer(int secondsLeft, bool normalTime);

    // The seconds that fill the timer bar in the running phase (turn or extra time).
    float barFull_ = 1;
};

}  // namespace Pellora
