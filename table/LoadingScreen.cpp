#include "table/LoadingScreen.h"

#include "account/PrefKeys.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/ChatMessage.h"
#include "link/Game.h"
#include "link/GameController.h"
#include "link/ServerTags.h"
#include "link/Tags.h"
#include "table/CreateTable.h"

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
    if (engine().prefs().GetInt(PrefKeys::GameMode) == Game::Private) node().setActive(false);
}

void LoadingScreen::OnEnable() {
    listen(GameController::onRecivedMassage, [this](const std::string&, const ChatMessage& chat) {
        if (startsADeal(chat.tag())) node().setActive(false);
    });
    // The spinner's timer runs only while the overlay is up: a hidden overlay must not wake a resting
    // table a hundred times a second for nothing.
    CancelInvoke(kSpinCall);
    if (engine().prefs().GetInt(PrefKeys::GameMode) != Game::Private)
        InvokeRepeating(kSpinCall, kSpinSeconds, kSpinSeconds, [this] { spin(); });
}

void LoadingScreen::OnDisable() { CancelInvoke(kSpinCall); }

void LoadingScreen::FixedUpdate() { Nodes::setText(message, GameController::Message); }

void LoadingScreen::spin() {
    if (Loader && node().activeInHierarchy()) Loader->rotation += kSpinDegrees;
}

void LoadingScreen::Close() {
    // Back to the lobby as from the table search: the seat, the room (also one still being joined) and the
    // stored table are all given up, or the seat would time out at a live table and the lobby would keep
    // offering to return to it.
    engine::Node* search = node().parent() ? node().parent()->child("CreateRoom") : nullptr;
    if (CreateTable* table = search ? search->getComponent<CreateTable>() : nullptr)
        table->BackAction();
    else
        CreateTable::leaveToLobby();
}

}  // namespace Pellora
