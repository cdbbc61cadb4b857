#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The cashier: the three balances of the wallet (playable, deposited, withdrawable) and the way to
// adding cash, withdrawing and the wallet's history. Withdrawals open only after a first deposit; until
// then the cashier's pop-up says so and leads to the account page.
class CashierPanel : public engine::Component {
public:
    // Wired by the layout.
    engine::Node* playableCoin = nullptr;
    engine::Node* amount = nullptr;
    engine::Node* withdrawAmount = nullptr;
    engine::Node* addCashPanel = nullptr;
    engine::Node* withdrawalPanel = nullptr;
    engine::Node* historyPanel = nullptr;
    engine::Node* PopUp = nullptr;
    // The other wallet panels the cashier leads to.
    engine::Node* addCoinsPanel = nullptr;
    engine::Node* bonusPanel = nullptr;
    engine::Node* linksPanel = nullptr;

    void Start() override;
    void OnEnable() override;

    // Buttons.
    void Close();
    void AddCash();
    void AddCoins();
    void Withdrawl();
    void History();
    void Statement();
    void Bonus();
    void Links();
    void closePopUp();
    void hidePopUp();

    // The balances as the cashier shows them, from the user record.
    void showBalances();

private:
    void openInstead(engine::Node* panel);
};
