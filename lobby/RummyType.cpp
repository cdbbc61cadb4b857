/*
 * Lets the player pick the kind of rummy and hands over to that kind's panel. Start hides the
 * three kind panels, OnEnable sets the title from the session and the preferences, and the play
 * methods all go through open.
 */
#include "lobby/RummyType.h"

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"

void RummyType::Start() {
    Nodes::setShown(PointRummy, false);
    Nodes::setShown(PoolRummy, false);
    Nodes::setShown(DealRummy, false);
}

void RummyType::OnEnable() {
    const GameManager* game = GameManager::getInstance();
    if (game) {
        switch (game->GameType) {
            case Game::PRACTICE:
                Nodes::setText(title, "Practice");
                break;
            case Game::TOURNAMENT:
                Nodes::setText(title, "Tournaments");
                break;
            case Game::CASH:
                Nodes::setText(title, "Cash Games");
                break;
            default:
                break;
        }
    }
    // Checked after the switch so that it wins: a CASH session in Private mode is first titled
    // "Cash Games", then "Private".
    if (engine().prefs().GetInt(PrefKeys::GameMode) == Game::Private) Nodes::setText(title, "Private");
}

void RummyType::playPointGame() { open(Game::POINT, PointRummy); }
void RummyType::playPoolGame() { open(Game::POOL, PoolRummy); }
void RummyType::playDealGame() { open(Game::DEAL, DealRummy); }

// Varient is stored before the panel is shown, so that anything waking on the panel already finds
// the new choice.
void RummyType::open(int varient, engine::Node* panel) {
    if (GameManager* game = GameManager::getInstance()) game->Varient = varient;
    node().setActive(false);
    Nodes::setShown(panel, true);
}
