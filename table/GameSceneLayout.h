#pragma once
#include <vector>

#include "engine/Rect.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace Pellora {

// The table screen "GameScene": the felt with its rail, the game bar, the opponents' seats around the
// felt, the decks in the middle, the local seat, the hand and the play buttons along the bottom, and the
// table's panels and pop-ups, wired to GameScene and the table's small components. The seat count
// comes from the session's table (2 or 6). Paths read "GameScene/Canvas/...".
class GameSceneLayout {
public:
    static void build(engine::Node& root);
    static void registerScreen(engine::Engine& engine);

    // Where the opponents sit for a table of that many seats, in seat order.
    static std::vector<engine::Rect> opponentSeats(int seats);
    static constexpr engine::Rect kDeckArea{380, 196, 520, 150};
    static constexpr engine::Rect kLocalSeat{20, 390, 200, 104};
};

}  // namespace Pellora
