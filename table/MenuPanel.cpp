/*
 * Runs the table menu's entries and decides whether its leave buttons react. Entries that lead to
 * another panel go through openPanel, which hides the menu before showing the target, while Quit
 * shows its question itself because it also sets the text and the drawing place. The leave state
 * is worked out when the menu opens and again on each can-leave event.
 */
#include "table/MenuPanel.h"

#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"
#include "link/GameManager.h"
#include "link/TurnManager.h"

namespace Pellora {

namespace {

// A table without a TurnManager has no turn to wait for, so leaving is allowed.
bool turnLetsGo() {
    const TurnManager* turn = TurnManager::getInstance();
    return !turn || turn->canLeave();
}

}  // namespace

void MenuPanel::Start() {
    Nodes::setShown(QuitGamePanel, false);
    Nodes::setShown(SettingPanel, false);
    Nodes::setShown(addCoinPanel, false);
}

void MenuPanel::OnEnable() {
    listen(TurnManager::onCanLeaveGame, [this] { setLeave(turnLetsGo()); });
    // Leaving a Points table between turns costs nothing, so its menu always offers it.
    const GameManager* session = GameManager::getInstance();
    // A missing session is treated like a Points table, so the buttons start enabled.
    const bool points = !session || session->Varient < Game::DEAL;
    setLeave(points || turnLetsGo());
}

void MenuPanel::setLeave(bool allowed) {
    for (engine::Node* button : {LeaveGameButton, ChangeTableButton})
        if (button && button->button()) button->button()->interactable = allowed;
}

void MenuPanel::openPanel(engine::Node* panel) {
    node().setActive(false);
    Nodes::setShown(panel, true);
}

void MenuPanel::Quit() {
    node().setActive(false);
    // Without a quit panel the press still closes the menu and does nothing more.
    if (!QuitGamePanel) return;
    if (engine::Node* message = QuitGamePanel->find("Box/Message")) Nodes::setText(message, kQuitMessage);
    QuitGamePanel->setActive(true);
    QuitGamePanel->setSiblingIndex(kOnTop);
}

void MenuPanel::Exit() { node().setActive(false); }
void MenuPanel::Setting() { openPanel(SettingPanel); }
void MenuPanel::AddCoin() { openPanel(addCoinPanel); }
void MenuPanel::Rules() { openPanel(InfoPanel); }

void MenuPanel::HowToPlay() {
    engine().platform().openURL(engine().service<WebSettings>().HelpSiteURL + "how-to-play.php");
}

// The field is taken by reference, so a form found once is kept and later presses skip the search.
// Null means the parent has no child of that name, and the callers then leave the menu open.
engine::Node* MenuPanel::reportPanel(engine::Node*& field, const char* name) {
    if (!field && node().parent()) field = node().parent()->child(name);
    return field;
}

void MenuPanel::reportPlayer() {
    if (!reportPanel(ReportPlayerPanel, kReportPlayer)) {
        engine::Debug::Log("table menu: this table has no player report form");
        return;
    }
    openPanel(ReportPlayerPanel);
}

void MenuPanel::reportGame() {
    if (!reportPanel(ReportGameProblemPanel, kReportGameProblem)) {
        engine::Debug::Log("table menu: this table has no game report form");
        return;
    }
    openPanel(ReportGameProblemPanel);
}

}  // namespace Pellora
