#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The account panel's pages, switched by number: 1 the account overview, 2 profile, 3 transactions,
// 4 withdraw, 5 VIP, 6 the logout question (over the current page), 7 KYC, 8 bank. Any other number
// shows the overview over whatever is open.
class MenuClass : public engine::Component {
public:
    engine::Node* AccountPanel = nullptr;
    engine::Node* Profile = nullptr;
    engine::Node* Transaction = nullptr;
    engine::Node* Widthdraw = nullptr;
    engine::Node* VIPPanel = nullptr;
    engine::Node* KYCPanel = nullptr;
    engine::Node* logOut = nullptr;
    engine::Node* BankPanel = nullptr;

    void ShowPanel(int panel);

private:
    void hideAll();
    // The page of a number that has one of its own; nullptr for 1, 6 and unknown numbers.
    engine::Node* page(int panel) const;
};
