#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

class ResultGrid;
class ResultRowManagement;
class ScoreBoardPanel;

// The score board of a Pool or Deals game: a line per player (at most six, in the first round's order),
// a column per round with the round's points and a column of totals. Every column finds a line's figure by
// the line's player id, so players listed in another order in a later round still line up.
class ScoreBoard : public engine::Component {
public:
    static constexpr int kMaxPlayers = 6;

    ResultGrid* NamePanel = nullptr;
    ResultGrid* ScorePanel = nullptr;
    engine::Node* RoundPanel = nullptr;
    // Builds one round column (a ResultGrid) `width` wide in the node it is given.
    std::function<void(engine::Node&, float width)> Cell;
    ScoreBoardPanel* scoreBoardPanel = nullptr;
    std::array<std::int32_t, kMaxPlayers> playerID{};
    int TotalPlayer = 0;
    ResultRowManagement* manageRow = nullptr;
    engine::Node* PopUp = nullptr;
    engine::Node* gameID = nullptr;

    // Fills the board from the rounds of the score data.
    void loadCell(const nlohmann::json& data);
    // Empties the board (a table whose rounds could not be fetched shows none of another table's).
    void clearBoard();
    void ClosePopUp();

    // What a line shows when the round has no entry for its player.
    static constexpr const char* kNoEntry = "-";

private:
    void loadContent(const nlohmann::json& data);
    void removeRoundColumns();
    // The line of the player, or -1.
    int lineOf(const nlohmann::json& entry) const;
    static const nlohmann::json& detailOf(const nlohmann::json& round);
};

}  // namespace Pellora
