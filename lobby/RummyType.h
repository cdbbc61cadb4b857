#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The kind chooser: Points, Pool or Deals, under a title naming the mode chosen before.
class RummyType : public engine::Component {
public:
    // Wired by the layout.
    engine::Node* title = nullptr;
    engine::Node* PointRummy = nullptr;
    engine::Node* PoolRummy = nullptr;
    engine::Node* DealRummy = nullptr;

    void Start() override;
    void OnEnable() override;

    void playPointGame();
    void playPoolGame();
    void playDealGame();

private:
    void open(int varient, engine::Node* panel);
};
