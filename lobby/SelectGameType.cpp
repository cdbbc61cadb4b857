/*
 * Moves the player back through the game-choice panels, judging the current step only by which
 * nodes are active; no separate step is stored. The back key, read in Update, and the back button
 * both end in pressBackButton. A low-balance event raises its pop-up whatever step is showing.
 */
#include "lobby/SelectGameType.h"

#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "lobby/RummyLobyScript.h"

using engine::Node;

namespace {

// A node that was not wired counts as hidden.
bool shown(const Node* node) { return node && node->activeSelf(); }

}  // namespace

void SelectGameType::Start() {
    // The lobby's own quit question, built after the game panels.
    if (!Quitpane)
        if (const auto* lobby = node().getComponent<RummyLobyScript>()) Quitpane = lobby->QuitPop;
}

void SelectGameType::OnEnable() {
    listen(Pellora::GameController::onLowBalance, [this] { onLowBalance(); });
}

void SelectGameType::Update() {
    if (engine().input().backPressed()) pressBackButton();
}

bool SelectGameType::kindPanelShown() const { return shown(PointRummy) || shown(PoolRummy) || shown(DealRummy); }

void SelectGameType::HideAll() {
    Nodes::setShown(PointRummy, false);
    Nodes::setShown(PoolRummy, false);
    Nodes::setShown(DealRummy, false);
    Nodes::setShown(RummyType, false);
}

// The innermost panel is tested first. From PointRummy with PrivatePanel hidden, one press brings
// back RummyType, the next reaches the last branch and shows GameType, and a third shows the quit
// question.
void SelectGameType::pressBackButton() {
    if (kindPanelShown()) {
        HideAll();
        // HideAll has hidden the kind chooser too, so it is shown again here, unless the private
        // panel is still open and is itself the step to return to.
        if (!shown(PrivatePanel)) Nodes::setShown(RummyType, true);
    } else if (shown(PrivatePanel)) {
        Nodes::setShown(PrivatePanel, false);
        Nodes::setShown(GameType, true);
    } else if (shown(GameType)) {
        Nodes::setShown(Quitpane, true);
    } else {
        HideAll();
        Nodes::setShown(GameType, true);
    }
}

void SelectGameType::openMenu() {
    if (MenuList) MenuList->setActive(!MenuList->activeSelf());
}

void SelectGameType::onLowBalance() {
    // In front of the bars built after it, for the eye and the touch alike.
    if (LowBalancePanel) LowBalancePanel->setAsLastSibling();
    Nodes::setShown(LowBalancePanel, true);
}

void SelectGameType::yes() { engine().platform().quit(); }

void SelectGameType::no() { Nodes::setShown(Quitpane, false); }
