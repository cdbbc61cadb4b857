/*
 * Shows the wallet's balances and leads the player on to other wallet panels or to web pages. The
 * amounts are read from the user record when the panel is enabled and again after each refresh of
 * that record. A button that leads to another panel shows that panel first and then deactivates
 * this one, so the two trade places. Withdrawing also depends on a flag of the game session; while
 * it is not set, a pop-up appears and the cashier stays.
 */
#include "wallet/CashierPanel.h"

#include "account/UserController.h"
#include "account/WebPages.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "wallet/Paise.h"

void CashierPanel::Start() {
    for (engine::Node* panel : {PopUp, addCashPanel, withdrawalPanel, historyPanel}) Nodes::setShown(panel, false);
}

void CashierPanel::OnEnable() {
    showBalances();
    // The lobby refreshes the record when the player comes back from the payment page.
    listen(GameDelegate::onRefreshDone, [this] { showBalances(); });
}

void CashierPanel::showBalances() {
    const UserController* user = UserController::getInstance();
    // Without a user record the three amounts fall back to 0, so the labels still get a text. The
    // withdrawable amount is worked out from both the playable and the deposited one.
    const std::int64_t coin = user ? Paise::fromRupees(user->Coin) : 0;
    const std::int64_t deposit = user ? Paise::fromRupees(user->Deposite) : 0;
    const std::int64_t withdrawable = user ? Paise::withdrawable(user->Coin, user->Deposite) : 0;
    Nodes::setText(playableCoin, Paise::currencyText(coin));
    Nodes::setText(amount, Paise::currencyText(deposit));
    Nodes::setText(withdrawAmount, Paise::currencyText(withdrawable));
}

void CashierPanel::openInstead(engine::Node* panel) {
    Nodes::setShown(panel, true);
    Close();
}

void CashierPanel::Close() { node().setActive(false); }

void CashierPanel::AddCash() { openInstead(addCashPanel); }

void CashierPanel::AddCoins() { openInstead(addCoinsPanel); }

void CashierPanel::Withdrawl() {
    const GameManager* session = GameManager::getInstance();
    // A missing session counts the same as withdrawals not being open: the return keeps the
    // cashier active under its pop-up.
    if (!session || !session->Withdrawal) {
        Nodes::setShown(PopUp, true);
        return;
    }
    openInstead(withdrawalPanel);
}

void CashierPanel::History() { openInstead(historyPanel); }

void CashierPanel::Statement() {
    const UserController* user = UserController::getInstance();
    engine().platform().openURL(
        WebPages::cashier(engine().service<WebSettings>(), "TRANSCATION", user ? user->ACCESS_TOKEN : std::string()));
    Close();
}

void CashierPanel::Bonus() { openInstead(bonusPanel); }

void CashierPanel::Links() { openInstead(linksPanel); }

void CashierPanel::closePopUp() { Nodes::setShown(PopUp, false); }

// Leaves the pop-up by way of the account page, while closePopUp only dismisses it.
void CashierPanel::hidePopUp() {
    const UserController* user = UserController::getInstance();
    engine().platform().openURL(
        WebPages::cashier(engine().service<WebSettings>(), "ACCOUNT", user ? user->ACCESS_TOKEN : std::string()));
    Nodes::setShown(PopUp, false);
}
