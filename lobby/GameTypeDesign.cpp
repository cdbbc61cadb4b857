/*
 * Picks the node's position from the session's game type; having no session counts as not
 * practice.
 */
#include "lobby/GameTypeDesign.h"

#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"

void GameTypeDesign::OnEnable() {
    const GameManager* game = GameManager::getInstance();
    node().position = game && game->GameType == Game::PRACTICE ? practicePosition : normalPosition;
}
