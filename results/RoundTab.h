#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Node;
}

namespace Pellora {

// A round's tab over the round-detail panel: "Round 3"; a tap asks the panel to show that round.
class RoundTab : public engine::Component {
public:
    static inline engine::Event<std::int32_t> onChangeGameRound;

    engine::Node* title = nullptr;
    std::int32_t roundNumber = 0;

    void init(std::int32_t round);
    void clickOnRound();

    static constexpr float kWidth = 112;
    static RoundTab& build(engine::Node& tab);
};

}  // namespace Pellora
