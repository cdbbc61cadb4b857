#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The bonus summary: the player's bonus balance and, on request, the table of how bonus is earned
// and used.
class BonusSummary : public engine::Component {
public:
    // Wired by the layout.
    engine::Node* bonusData = nullptr;
    engine::Node* bonusBalance = nullptr;
    // The button that asks for the table; it steps aside while the table shows.
    engine::Node* tableButton = nullptr;

    void Start() override;
    void OnEnable() override;

    void SummaryTable();
    void Close();
};
