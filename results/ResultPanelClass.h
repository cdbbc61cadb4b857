#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "link/RoomResults.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

class AcceptSplit;
class AskSplitPanel;
class RejoinPopUp;
class SplitResult;

// The result panel after a deal: the rows the table screen adds, the deal's wild joker, the heading of the
// score column for the kind of table, and the pool controls (split, rejoin) the server offers this player.
// The next deal's first messages close it.
class ResultPanelClass : public engine::Component {
public:
    engine::Node* messageText = nullptr;
    std::function<void(engine::Node&)> Cell;
    std::function<void(engine::Node&)> Cell_Deal;
    engine::Node* JokerCard = nullptr;
    engine::Node* SplitButton = nullptr;
    engine::Node* ReJoinButton = nullptr;
    engine::Node* Counter = nullptr;
    AcceptSplit* acceptSplit = nullptr;
    AskSplitPanel* askSplitPanel = nullptr;
    engine::Node* playerMessage = nullptr;
    SplitResult* splitResultPanel = nullptr;
    engine::Node* TotalScoreText = nullptr;
    bool rejoinGame = false;
    RejoinPopUp* rejoinPopUP = nullptr;

    void sendReJoinAction();
    void showSplitAskPopUp();

    // The score column's heading for the session's table.
    static std::string totalScoreHeading();

    void OnEnable() override;
    void OnDisable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
    void handle(const std::string& tag, const nlohmann::json& msg);
    void onRoomJoinDone(const RoomResult& result);
    void hideSplitQuestions();
};

}  // namespace Pellora
