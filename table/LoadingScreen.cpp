#include "table/LoadingScreen.h"

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "connection/TableCommands.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/Game.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/ServerTags.h"
#include "link/Tags.h"

namespace Pellora {

namespace {

// What the table sends a player who comes back to it.
constexpr const char* kTableState = "SYNCHRONIZE";

// The first message of a deal, or the table's answer to a player coming back to it: a returning player's
// deal is already running and sends none of the others until the next turn, which may be their own.
bool startsADeal(const std::string& tag) {
    return tag == Tags::START_DEAL || tag == ServerTags::TOSS_CARD || tag == ServerTags::CARDS_INFO ||
           tag == ServerTags::CURRENT_TURN || tag == Tags::TURN || tag == kTableState;
}

}  // namespace

void LoadingScreen::Start() {
    if (engine().prefs().GetInt(PrefKeys::GameMode) == Game::Private) {
        node().setActive(false);
        return;
    }
    InvokeRepeating(kSpinCall, kSpinSeconds, kSpinSeconds, [this] { spin(); });
}

void LoadingScreen::OnEnable() {
    listen(GameController::onRecivedMassage, [this](const std::string&, const ChatMessage& chat) {
        if (startsADeal(chat.tag())) node().setActive(false);
    });
}

void LoadingScreen::FixedUpdate() { Nodes::setText(message, GameController::Message); }

void LoadingScreen::spin() {
    if (Loader && node().activeInHierarchy()) Loader->rotation += kSpinDegrees;
}

void LoadingScreen::Close() {
    // Going back to the lobby while still seated would leave the seat to time out at a live table.
    auto& prefs = engine().prefs();
    if (!prefs.GetString(PrefKeys::TABLE_ID).empty()) {
        if (GameManager* session = GameManager::getInstance()) session->ChangeRoom = false;
        TableCommands::leaveGame();
        prefs.SetString(PrefKeys::TABLE_ID, "");
    }
    if (!engine().hasScreen("RummyLobby")) {
        engine::Debug::Log("loading screen: there is no lobby screen in this build");
        return;
    }
    engine().loadScreen("RummyLobby");
}

}  // namespace Pellora
