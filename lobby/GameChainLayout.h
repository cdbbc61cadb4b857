#pragma once

class RummyLobyScript;

namespace engine {
class Node;
}

// The lobby's chain of game choice inside its home panel: the mode chooser "GameType" (cash, practice,
// tournaments, private), the kind chooser "RummyType", the kind panels "PointRummy", "PoolRummy" and
// "DealRummy" with their seats, variants and price bars, the private-table panel "PrivatePanel", and
// on the canvas the low-balance pop-up "LowBalancePanel" and the rules pop-up "GameInfoPopup". The
// controller SelectGameType sits on the canvas.
class GameChainLayout {
public:
    static void build(engine::Node& canvas, engine::Node& home, RummyLobyScript& lobby);
};
