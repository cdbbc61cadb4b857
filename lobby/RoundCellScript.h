#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Vec2.h"

namespace engine {
class Node;
}

// One tab of a game's rounds ("Round 3"): a tap announces the round to whoever shows round details.
class RoundCellScript : public engine::Component {
public:
    static inline engine::Event<int> onChangeGameRound;

    engine::Node* title = nullptr;
    int roundNumber = 0;

    void init(int round);
    void clickOnRound();

    // A tab under `parent`, wired and ready for init.
    static RoundCellScript& make(engine::Node& parent, const std::string& name, engine::Vec2 position,
                                 engine::Vec2 size);
};
