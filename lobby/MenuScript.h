#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The lobby's side menu. Every menu button (the objects the layout tags "MenuTag") is handled by its
// name: account pages and the help site open in the browser, the cashier, referral and logout show
// their panels. A tap first hides the profile and transaction panels and always ends by hiding the
// menu; a name the menu does not know only hides it.
class MenuScript : public engine::Component {
public:
    static constexpr const char* kMenuTag = "MenuTag";

    // Wired by the layout.
    std::vector<engine::Node*> menuButtons;
    engine::Node* TransactionPanel = nullptr;
    engine::Node* ProfilePanel = nullptr;
    engine::Node* logOut = nullptr;
    engine::Node* RedeemPanel = nullptr;
    engine::Node* BonusSummaryPanel = nullptr;
    engine::Node* RaferalPanel = nullptr;
    std::string URL;

    void Start() override;

    void TaskOnClick(const engine::Node& button);
    void close();
    void open();

    // The account web page for one of its sections ("ACCOUNT", "BONUS"), the access token in the query.
    std::string accountPage(const std::string& tag) const;

private:
    void openHelpPage(const std::string& path);
};
