#pragma once
#include <array>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The six line backgrounds of the score board: as many show as there are players.
class ResultRowManagement : public engine::Component {
public:
    static constexpr int kLines = 6;
    std::array<engine::Node*, kLines> cell{};

    void initRow(int limit);
};

}  // namespace Pellora
