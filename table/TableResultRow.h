#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// One row of the deal's result on the table (the results room lays its own rows out over this one): the player's name, final hand in its groups, the deal's
// points, the running score and the cup or the player's state.
class TableResultRow : public engine::Component {
public:
    static constexpr int kSlots = 20;
    // A group break leaves this many slots empty.
    static constexpr int kBreakSlots = 1;
    static constexpr float kHeight = 76;

    engine::Node* Name = nullptr;
    engine::Node* Cup = nullptr;
    engine::Node* Point = nullptr;
    engine::Node* Score = nullptr;
    engine::Node* Panel = nullptr;
    engine::Node* Background = nullptr;
    engine::Node* result_text = nullptr;
    std::string PlayerID;

    // Card objects in order; one whose "CARD_INDEX" is -1 is a group break.
    virtual void assginCards(const nlohmann::json& cards);
    // The local player's row stands out from the others.
    virtual void updateColor();
    void fill(const nlohmann::json& result);

    // The row's widgets, sized for the result board.
    static void build(engine::Node& row);
};

}  // namespace Pellora
