#pragma once
#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "engine/SingleInstance.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

// The server's view of the table that outlives screens: the last game state number, the round number
// and whether the player may leave the table now. Every write of the leave flag is announced, even one
// that keeps its value, so the in-game menu can follow it without polling.
class TurnManager : public engine::SingleInstance<TurnManager> {
public:
    // Raised on every write of canLeave.
    static inline engine::Event<> onCanLeaveGame;

    std::int32_t gameState = 0;
    std::int32_t roundNumber = 0;
    // The table screen's waiting-message bar and result bar; the screen clears them when it goes.
    engine::Node* MessageBar = nullptr;
    engine::Node* ResultBar = nullptr;

    bool canLeave() const { return canLeave_; }
    void setCanLeave(bool value);

    void onRecivedMassage(const std::string& sender, const ChatMessage& message);

    void Awake() override;
    void OnEnable() override;

private:
    bool canLeave_ = true;
};

}  // namespace Pellora
