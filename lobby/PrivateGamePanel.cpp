/*
 * Records whether the player creates or joins a private table, in the preferences and the session,
 * then moves on to the kind chooser or the table screen. The preferences are written before the
 * screen loads, so the new screen can read them.
 */
#include "lobby/PrivateGamePanel.h"

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"

void PrivateGamePanel::CreateGame() {
    engine().prefs().SetInt(PrefKeys::TableMode, Game::Create);
    if (GameManager* game = GameManager::getInstance()) game->Varient = Game::POINT;
    Nodes::setShown(rummyTypePanel, true);
    node().setActive(false);
}

void PrivateGamePanel::joinGame() {
    engine().prefs().SetInt(PrefKeys::TableMode, Game::Join);
    if (GameManager* game = GameManager::getInstance()) {
        game->Table = TableType::None;
        game->isPreRoom = false;
    }
    // A new search on the table screen, which then asks for the table's number.
    engine().prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    // The join choice stays stored even when the screen is missing.
    if (!engine().hasScreen(kTableScreen)) {
        engine::Debug::Log("private table: the table screen is not in this build");
        return;
    }
    engine().loadScreen(kTableScreen);
}
