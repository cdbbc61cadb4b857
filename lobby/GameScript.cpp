/*
 * Turns the choice of a mode into the stored game mode and the session's game type, then swaps
 * this chooser for the next panel. The game mode is stored even when there is no session. Cash and
 * practice go on to the kind chooser and a private table to its own panel, while a tournament only
 * shows a notice and stays here.
 */
#include "lobby/GameScript.h"

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameController.h"
#include "link/GameManager.h"

void GameScript::Start() {
    Nodes::setShown(RummyTypePanel, false);
    Nodes::setShown(PrivatePanel, false);
}

void GameScript::playCashGame() {
    engine().prefs().SetInt(PrefKeys::GameMode, Game::Public);
    if (GameManager* game = GameManager::getInstance()) {
        game->GameType = Game::CASH;
        // All kinds: the room list then opens on every table.
        game->Varient = 4;
    }
    showKinds();
}

void GameScript::playPracticeGame() {
    engine().prefs().SetInt(PrefKeys::GameMode, Game::Public);
    // Unlike a cash game, practice leaves the session's kind as it was.
    if (GameManager* game = GameManager::getInstance()) game->GameType = Game::PRACTICE;
    showKinds();
}

void GameScript::playTournamentGame() {
    engine().prefs().SetInt(PrefKeys::GameMode, Game::Public);
    Pellora::GameController::showToast("Comming Soon!");
}

void GameScript::privateGame() {
    engine().prefs().SetInt(PrefKeys::GameMode, Game::Private);
    if (GameManager* game = GameManager::getInstance()) game->GameType = Game::PRIVATE;
    Nodes::setShown(PrivatePanel, true);
    node().setActive(false);
}

void GameScript::showKinds() {
    Nodes::setShown(RummyTypePanel, true);
    node().setActive(false);
}
