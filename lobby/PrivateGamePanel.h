#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The private-table choice: create a table (then choose its kind and stake) or join one by its number
// on the table screen.
class PrivateGamePanel : public engine::Component {
public:
    static constexpr const char* kTableScreen = "GameScene";

    // Wired by the layout: the kind chooser that creating leads to.
    engine::Node* rummyTypePanel = nullptr;

    void CreateGame();
    void joinGame();
};
