#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "account/WebRequests.h"
#include "engine/Component.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

class ResultPanelHistory;
class ScoreBoard;

// Opens the score board and fetches its rounds ("TABLE_INFO" for the table the player sits at), keeps
// them for the round-detail panel, and shows the score-board button only at Pool and Deals tables.
class ScoreBoardPanel : public engine::Component {
public:
    engine::Node* DetailBtn = nullptr;
    ResultPanelHistory* detailResult = nullptr;
    // The rounds of the last answer for this table; empty while a fetch is out or after it failed.
    nlohmann::json ScoreData = nlohmann::json::array();
    ScoreBoard* scoreBoard = nullptr;
    engine::Node* loading = nullptr;
    engine::Node* scoreBoardRound = nullptr;

    void showDetailPanel();
    void showRoundDetailPanel();
    void hidePanel();

    static constexpr float kSpinDegrees = 5;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void fetch();
    void onAnswer(const std::string& table, const WebAnswer& answer);
    void onFailure(const std::string& table);
    void onRecivedMassage(const ChatMessage& message);
    void followVarient();

    WebRequests requests_;
    // The table whose rounds the board shows.
    std::string filledFor_;
};

}  // namespace Pellora
