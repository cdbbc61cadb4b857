/*
 * Sets the play button's caption from the stored game and table modes; in private mode without
 * table creation the caption stays as it was.
 */
#include "lobby/PlayButtonScript.h"

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"

void PlayButtonScript::OnEnable() {
    const engine::Prefs& prefs = engine().prefs();
    if (prefs.GetInt(PrefKeys::GameMode) == Game::Private) {
        if (prefs.GetInt(PrefKeys::TableMode) == Game::Create) Nodes::setText(&node(), CreateImage);
        return;
    }
    Nodes::setText(&node(), PlayImage);
}
