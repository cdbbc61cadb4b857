#include "account/AccountPanel.h"

#include "account/FormFields.h"
#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "engine/Node.h"
#include "link/GameController.h"

std::string AccountPanel::amountText(float amount) {
    return Pellora::GameController::addCoinWithOneDigitPoint(" " + FormFields::amountText(amount));
}

void AccountPanel::OnEnable() {
    const UserController* user = UserController::getInstance();
    if (!user) return;
    // A balance below the deposited part (money spent at the tables) leaves nothing to withdraw, never
    // a negative amount.
    const float withdrawable = user->Coin > user->Deposite ? user->Coin - user->Deposite : 0.0f;
    Nodes::setText(Deposit, amountText(user->Deposite));
    Nodes::setText(Withdraw, amountText(withdrawable));
    Nodes::setText(Total, amountText(user->Coin));
}

void AccountPanel::Close() { node().setActive(false); }
