#pragma once
#include <array>
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The rules of the chosen kind of table in eleven lines, with its stake.
class GameInfoPopup : public engine::Component {
public:
    static constexpr int kLines = 11;
    using Row = std::array<const char*, kLines>;
    static const Row Point;
    static const Row Pool101;
    static const Row Pool201;
    static const Row Deal;
    // The captions beside the eleven lines.
    static const std::array<const char*, kLines> Labels;

    // Wired by the layout.
    std::array<engine::Node*, kLines> GameInfo{};
    engine::Node* stakeLabel = nullptr;
    engine::Node* stakeValue = nullptr;
    engine::Node* dialog = nullptr;

    void OnEnable() override;
    void ExitPopUp();

    // The row for a kind and variant; nothing for any other combination.
    static const Row* rowFor(int varient, int varientType);
};
