#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

class CardGroupScript;

// The pool of group strips under the hand, rebuilt from scratch from the row's shown slots after every
// change of the row: one strip per group, taken in row order from the first.
class CardGroupManager : public engine::Component {
public:
    static constexpr int kStrips = 14;

    // Builds one strip's widgets (label, icon) and its CardGroupScript on the given node; set by the layout.
    std::function<void(engine::Node&)> groupStripSample;
    std::vector<CardGroupScript*> GroupArray;

    void CreateGroup(const std::vector<engine::Node*>& slots);
    void HideAllGroup();
    CardGroupScript* getStrip();

    void Start() override;

private:
    void createStrips();
    void finish(CardGroupScript* strip);
};

}  // namespace Pellora
