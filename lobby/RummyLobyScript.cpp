/*
 * Sets up the lobby when it is entered, then leaves the rest to button handlers that show or hide
 * a wired node, open a web page, share a text or quit. Start clears the table marks in the
 * preferences and the session before it joins the room server's lobby, and loadUnfinishedSession
 * sets the same marks again when the player goes back to a table. OnEnable listens for connection
 * events and decides whether the winner pop-up appears.
 */
#include "lobby/RummyLobyScript.h"

#include <stdexcept>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "connection/RoomServerLink.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "link/ListnerDelegate.h"
#include "lobby/LobbySettings.h"
#include "lobby/SelectGameType.h"

using engine::Debug;
using engine::Engine;

namespace {

// Does nothing when there is no GameManager instance, so the lobby can open without a session.
void setTable(TableType table) {
    if (GameManager* session = GameManager::getInstance()) session->Table = table;
}

}  // namespace

void RummyLobyScript::Start() {
    Nodes::setShown(InternetConnPopUp, false);
    engine().prefs().SetInt(PrefKeys::ACTIVE_TABLE, 0);
    setTable(TableType::None);
    // The resume button depends on the stored table id alone: an empty id hides it, any other text
    // shows it.
    Nodes::setShown(ActiveTable, !engine().prefs().GetString(PrefKeys::TABLE_ID).empty());
    engine().prefs().SetInt(PrefKeys::CONNECTION_STATUS, 12);
    try {
        // A missing link or client is thrown into the same catch as a failed join, so either way
        // the reason is logged and the lobby stays open.
        auto* link = Pellora::RoomServerLink::getInstance();
        if (!link || !link->client()) throw std::runtime_error("no room-server link");
        link->client()->joinLobby();
    } catch (const std::exception& error) {
        Debug::Log(std::string("join lobby: ") + error.what());
    }
}

void RummyLobyScript::OnEnable() {
    Nodes::setShown(RaferalPanel, false);
    // The desktop has no microphone permission to ask for; the device grants it with the app.
    setTable(TableType::None);
    listen(ListnerDelegate::onInternetDisconnected, [this] { Nodes::setShown(InternetConnPopUp, true); });
    listen(ListnerDelegate::onInternetConnectionStatus, [this](const std::string&, int) {
        // The node may be wired and still carry no text component, so both are checked before the
        // text is cleared.
        if (InternetStatusText && InternetStatusText->text()) InternetStatusText->text()->text.clear();
    });
    const UserController* user = UserController::getInstance();
    if (user && user->isWinner == 1) Nodes::setShown(WinnerPopUp, true);
}

// Without the early return one back press could be handled twice: SelectGameType would step back a
// panel while this opened the quit question.
void RummyLobyScript::Update() {
    // With the game choice on this screen, its controller steps back through it first.
    if (node().getComponent<SelectGameType>()) return;
    if (engine().input().backPressed()) Nodes::setShown(QuitPop, true);
}

void RummyLobyScript::openShareAndRefer() { Nodes::setShown(RaferalPanel, true); }
void RummyLobyScript::openRedeemPannel() { Nodes::setShown(RedeemPanel, true); }
void RummyLobyScript::CloseRedeemPannel() { Nodes::setShown(RedeemPanel, false); }

void RummyLobyScript::ClosePopUpGame() {
    Nodes::setShown(GameTypePop, false);
    Nodes::setShown(LobbyPop, true);
}

// The session and the preference are marked before the screen is loaded, so the marks are already
// in place when the table screen starts. Start undoes them on the next entry to the lobby.
void RummyLobyScript::loadUnfinishedSession() {
    if (GameManager* session = GameManager::getInstance()) {
        session->Table = TableType::ActiveTable;
        session->isPreRoom = false;
    }
    engine().prefs().SetInt(PrefKeys::ACTIVE_TABLE, 1);
    if (!engine().hasScreen("GameScene")) {
        Debug::Log("lobby: the table screen GameScene is not in this build");
        return;
    }
    engine().loadScreen("GameScene");
}

void RummyLobyScript::addCashPanel() { Nodes::setShown(addCash, true); }
void RummyLobyScript::showSettingPanel() { Nodes::setShown(SettingPanel, true); }

// With no signed-in user the name and code are left empty and the text is still built.
std::string RummyLobyScript::shareMessage() const {
    const UserController* user = UserController::getInstance();
    const std::string name = user ? user->Name : std::string();
    const std::string code = user ? user->REFFERAL_CODE : std::string();
    return name + " invited You to Play Rummy on Tirvam Rummy. Use Code:- " + code + " Download the app Now!" +
           engine().service<LobbySettings>().DownloadLink;
}

void RummyLobyScript::shareApp() { Pellora::GameController::shareText(shareMessage()); }

void RummyLobyScript::Instruction() {
    engine().platform().openURL(engine().service<WebSettings>().SiteURL + "term-condition.php");
}

void RummyLobyScript::HowToPlay() {
    engine().platform().openURL(engine().service<WebSettings>().SiteURL + "how-to-play.php");
}

void RummyLobyScript::yes() { engine().platform().quit(); }

void RummyLobyScript::no() { Nodes::setShown(QuitPop, false); }
