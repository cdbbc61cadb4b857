#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Color.h"
#include "table/TableResultRow.h"

namespace engine {
class Node;
}

namespace Pellora {

// One row of a deal's result: the player's name, final hand in its groups, the deal's points, the running
// score and the cup or the player's state. The table screen adds and fills these rows as "RESULT"s come
// in (through the row it knows), and the round-detail panel fills them from the score data.
//
// The hand lies in a fixed row of card slots: each card takes the next slot, a group break leaves three
// slots empty, and what does not fit is cut at the row's end.
class Result_Row : public TableResultRow {
public:
    // Enough for a declared hand of 14 cards in six groups (14 + 5 breaks of 3).
    static constexpr int kSlots = 30;
    static constexpr int kBreakSlots = 3;
    static constexpr float kSlotStep = 15;
    static constexpr engine::Color kMine{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color kOpponent{1, 1, 1, 1};

    // Card objects, {"CARD_INDEX": -1} between groups.
    void assginCards(const nlohmann::json& cards) override;
    // Face codes as texts, "-1" between groups.
    void assginCardsByIndex(const std::vector<std::string>& faces);
    void updateColor() override;

    // One score-data player entry (name, player_id, cards as JSON text, point, score, status).
    void fillFromDetail(const nlohmann::json& entry);

    // The row's widgets; a test may give fewer slots.
    static void build(engine::Node& row);
    static void buildWithSlots(engine::Node& row, int slots);

    // The slot walk over any row of card slots, from face codes as texts ("-1" a break); the Deals row
    // lays its hand out with it too.
    static void fillSlots(engine::Node& panel, const std::vector<std::string>& faces);
};

}  // namespace Pellora
