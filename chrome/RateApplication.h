#pragma once
#include <array>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// The rate-the-app panel. Only the first star lights; the other stars and "Rate now" have nothing to
// do yet (the app is not in a store), and "Later" closes the panel.
class RateApplication : public engine::Component {
public:
    std::array<engine::Node*, 5> stars{};
    // The lit star's colour.
    engine::Color colorStar{1, 1, 1, 1};

    void star1Action();
    void star2Action() {}
    void star3Action() {}
    void star4Action() {}
    void star5Action() {}
    void NowAction() {}
    void LaterAction();
};
