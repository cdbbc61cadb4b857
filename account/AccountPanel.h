#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The wallet totals, written each time the panel is shown: the deposited part, the part that may be
// withdrawn and the whole balance, each to one decimal.
class AccountPanel : public engine::Component {
public:
    engine::Node* Deposit = nullptr;
    engine::Node* Withdraw = nullptr;
    engine::Node* Total = nullptr;

    // " " and the amount, to one decimal ("150.56" reads " 150.5").
    static std::string amountText(float amount);

    void Close();
    void OnEnable() override;
};
