#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// One line of the wallet's history: when, what, its reference, the amount and the balance after it,
// and the state of a withdrawal (pending, paid, refused). Every value is shown as text, empty when
// the record lacks it; amounts that read as numbers take the app's currency format.
class TransactionRow : public engine::Component {
public:
    // Wired by the layout.
    engine::Node* Date = nullptr;
    engine::Node* Description = nullptr;
    engine::Node* TransactionID = nullptr;
    engine::Node* Amount = nullptr;
    engine::Node* Balance = nullptr;
    engine::Node* State = nullptr;
    // The amount's ink: money in, money out.
    engine::Color creditInk;
    engine::Color debitInk;
    // The state badge's colour: waiting, refused, and every other state.
    engine::Color waitingTint;
    engine::Color refusedTint;
    engine::Color settledTint;

    void init(const nlohmann::json& record);

    // An amount of the web API as the row shows it: the currency format when it reads as a number,
    // the text as it came otherwise.
    static std::string moneyText(const std::string& amount);
};
