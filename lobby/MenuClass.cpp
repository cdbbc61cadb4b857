/*
 * Switches the account panel between its pages, hiding them all before the chosen one is shown;
 * the logout question leaves the open page as it is.
 */
#include "lobby/MenuClass.h"

#include "chrome/Nodes.h"
#include "engine/Node.h"

void MenuClass::hideAll() {
    for (engine::Node* panel : {AccountPanel, Profile, Transaction, Widthdraw, VIPPanel, KYCPanel, BankPanel})
        Nodes::setShown(panel, false);
}

engine::Node* MenuClass::page(int panel) const {
    switch (panel) {
        case 2:
            return Profile;
        case 3:
            return Transaction;
        case 4:
            return Widthdraw;
        case 5:
            return VIPPanel;
        case 7:
            return KYCPanel;
        case 8:
            return BankPanel;
        default:
            return nullptr;
    }
}

void MenuClass::ShowPanel(int panel) {
    if (panel == 6) {
        Nodes::setShown(logOut, true);
        return;
    }
    engine::Node* chosen = page(panel);
    // page(1) is nullptr too, so the test for 1 is what clears the other pages before the overview
    // shows.
    if (chosen || panel == 1) hideAll();
    Nodes::setShown(chosen ? chosen : AccountPanel, true);
}
