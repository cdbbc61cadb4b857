#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The rules of the table's kind of game: each time it is shown it shows the page for the session's
// kind (Points 1, Deals 2, Pool 3) and hides the others.
class InfoPopUp : public engine::Component {
public:
    engine::Node* PointInfo = nullptr;
    engine::Node* DealInfo = nullptr;
    engine::Node* PoolInfo = nullptr;

    void OnEnable() override;
    void ClosePopUp();
};
