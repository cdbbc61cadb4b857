/*
 * Hides all three rule pages on each enable, then shows the one matching the session's kind of
 * game.
 */
#include "chrome/InfoPopUp.h"

#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"

void InfoPopUp::OnEnable() {
    Nodes::setShown(PointInfo, false);
    Nodes::setShown(DealInfo, false);
    Nodes::setShown(PoolInfo, false);
    const GameManager* session = GameManager::getInstance();
    // Without a session the kind is 0, which matches no page, so all three stay hidden.
    const int varient = session ? session->Varient : 0;
    if (varient == Game::POINT) Nodes::setShown(PointInfo, true);
    if (varient == Game::DEAL) Nodes::setShown(DealInfo, true);
    if (varient == Game::POOL) Nodes::setShown(PoolInfo, true);
}

void InfoPopUp::ClosePopUp() { node().setActive(false); }
