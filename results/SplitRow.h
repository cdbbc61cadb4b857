#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// One player's share of a split prize: name, score, the share in rupees or coins, and the player's answer.
class SplitRow : public engine::Component {
public:
    engine::Node* PlayerName = nullptr;
    engine::Node* PlayerScore = nullptr;
    engine::Node* PlayerSplitPoint = nullptr;
    engine::Node* PlayerWinning = nullptr;

    // False when `splitpoint` is not an amount: the share is then left empty.
    bool setData(const std::string& name, const std::string& score, const std::string& splitpoint,
                 const std::string& winning);

    // "Rs. 150.00" at a cash table, "150.00 coins" at a practice one.
    static std::string shareText(const std::string& twoDecimals);

    static constexpr float kHeight = 50;
    static void build(engine::Node& row);
};

}  // namespace Pellora
