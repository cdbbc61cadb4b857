#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

class RoundTab;
class ScoreBoardPanel;

// The hands of every round of the game so far: a tab per round, the round's wild joker, a result row per
// player, and the deal's deck commitment with the seed the table revealed once the deal ended, so the
// player can check the deal. "Save deal records" writes the rounds' records, one a line, to a file in the
// app's data folder that the deal verifier reads.
class ResultPanelHistory : public engine::Component {
public:
    std::function<void(engine::Node&)> Cell;
    std::function<void(engine::Node&)> Cell_Deal;
    std::function<RoundTab&(engine::Node&)> RoundButton;
    engine::Node* InfoPopUp = nullptr;
    engine::Node* Container = nullptr;
    engine::Node* TitleContainer = nullptr;
    engine::Node* jokerCard = nullptr;
    engine::Node* gameID = nullptr;
    ScoreBoardPanel* scoreBoardPanel = nullptr;
    engine::Node* commitmentText = nullptr;
    engine::Node* seedText = nullptr;
    engine::Node* emptyText = nullptr;

    void showRound(std::int32_t round);
    void ShowInfoAboutGame();
    void CloseInfoPopUp();
    void closePanel();
    // Returns the file written, or empty when nothing was (the player is told why).
    std::string saveDealRecords();

    // The file's name for a table: its id with anything but letters, digits and '-' left out.
    static std::string recordFileName(const std::string& table);

    void OnEnable() override;

private:
    const nlohmann::json& rounds() const;
    void removeChildren(engine::Node* parent);
    void addRow(const nlohmann::json& entry, float y);
    void showProof(const nlohmann::json& round);
};

}  // namespace Pellora
