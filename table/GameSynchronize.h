#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

// Puts back the panels the server says the player should be seeing (after a reconnect), and reports its
// own event state to the server on request.
class GameSynchronize : public engine::Component {
public:
    enum class EventState {
        NONE = 0,
        WAITING = 1,
        START_GAME = 2,
        TOSS = 3,
        TOSS_WIN = 4,
        DEALER = 5,
        JOKER_CARD = 6,
        CARD_DISTRIBUTION = 7,
        TURN = 8,
        PICK_A_CARD = 9,
        DISCARD_CARD = 10,
        DROP_GAME = 11,
        SHOW = 12,
        ASK_FOR_DEACLARE = 13,
        DECLARE = 14,
        INVALID_DECLARE = 15,
        VALID_DECLARE = 16,
        ASK_TO_OTHER_PEOPLE_FOR_DECLARE = 17,
        RESULT = 18,
        REJOIN = 19,
        LEAVE = 20,
        ASK_FOR_REJOIN = 21,
        REJOIN_PLAYER = 22,
        SPLIT_BUTTON = 23,
        SPLIT_REQUEST = 24,
        ASK_FOR_SPLIT = 25,
        ACCEPT_SPLIT = 26,
        DECLINE_SPLIT = 27,
        SPLIT_GAME = 28,
        WINNER = 29,
        NEXT_ROUND = 30,
        FINISH_GAME = 31,
    };
    static std::string stateName(EventState state);

    engine::Node* SortButton = nullptr;
    engine::Node* Accept_panel = nullptr;
    engine::Node* Final_Pop = nullptr;
    engine::Node* DeclarePanel = nullptr;
    engine::Node* MessagePanel = nullptr;
    engine::Node* MessageTitle = nullptr;
    engine::Node* ResultPanel = nullptr;
    engine::Node* DropButton = nullptr;
    EventState currentState = EventState::NONE;
    std::int32_t ServerRequestCounter = 0;

    void synchronizedRequest();
    // The declare panel it put back is for another player's show: the groups answer that show.
    bool answeringAnotherShow() const;
    void onRecivedMassage(const std::string& sender, const ChatMessage& message);

    void OnEnable() override;

private:
    void synchronize(const nlohmann::json& msg);
    void objectStatus(const nlohmann::json& msg);
    // The player who made the show being judged now, as this screen saw it.
    std::string declarer_;
    bool answering_ = false;
};

}  // namespace Pellora
