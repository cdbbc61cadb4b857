#pragma once
#include <vector>

#include "engine/Rect.h"
#include "engine/Vec2.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Pellora {

// The table screen "GameScene": the felt with its rail, the game bar, the opponents' seats around the
// felt, the decks in the middle, the local seat, the hand and the play buttons along the bottom, and the
// table's panels and pop-ups, wired to GameScene and the table's small components (the result, split and
// play-again panels are the results room's, built over this). The seat count
// comes from the session's table (2 or 6). Paths read "GameScene/Canvas/...".
class GameSceneLayout {
public:
    static void build(engine::Node& root);
    static void registerScreen(engine::Engine& engine);

    // Where the opponents sit for a table of that many seats, in seat order.
    static std::vector<engine::Rect> opponentSeats(int seats);
    // The oval table with its wooden rail; the opponents sit on the rail, the decks lie in the middle.
    static constexpr engine::Rect kRail{60, 66, 1160, 394};
    static constexpr engine::Rect kDeckArea{400, 192, 480, 146};
    // Under the table: the local seat and the hand's points on the left, the play buttons on the right,
    // the hand across the bottom.
    static constexpr engine::Rect kLocalSeat{12, 462, 300, 84};
    static constexpr engine::Rect kPointBox{318, 468, 130, 60};
    static constexpr engine::Vec2 kHandOrigin{16, 498};
    static constexpr float kHandScale = 1.3f;
};

}  // namespace Pellora
