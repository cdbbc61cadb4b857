/*
 * Shows the bonus balance from the user record and repaints it after each refresh while listening.
 * The table and the button that asks for it swap places: one is shown when the other is hidden.
 */
#include "wallet/BonusSummary.h"

#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/GameDelegate.h"
#include "wallet/Paise.h"

namespace {

void showBonusBalance(engine::Node* balance) {
    const UserController* user = UserController::getInstance();
    Nodes::setText(balance,
                   Paise::currencyText(user ? static_cast<std::int64_t>(user->Free_coin) * Paise::kPerRupee : 0));
}

}  // namespace

void BonusSummary::Start() {
    Nodes::setShown(bonusData, false);
    Nodes::setShown(tableButton, true);
}

void BonusSummary::OnEnable() {
    showBonusBalance(bonusBalance);
    listen(GameDelegate::onRefreshDone, [this] { showBonusBalance(bonusBalance); });
}

void BonusSummary::SummaryTable() {
    Nodes::setShown(bonusData, true);
    Nodes::setShown(tableButton, false);
}

void BonusSummary::Close() { node().setActive(false); }
