/*
 * Runs the side menu: Start fetches the account address, hides the panels the menu opens and gives
 * the menu buttons a handler that passes their node to TaskOnClick. There the node's name picks a
 * browser page or a panel, and the menu closes afterwards. Start must run before a tap can act or
 * accountPage can return a full address.
 */
#include "lobby/MenuScript.h"

#include "account/UrlText.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"

void MenuScript::Start() {
    URL = engine().service<WebSettings>().AccountPageURL;
    for (engine::Node* panel : {ProfilePanel, TransactionPanel, logOut, BonusSummaryPanel, RaferalPanel})
        Nodes::setShown(panel, false);
    for (engine::Node* button : menuButtons)
        if (button && button->button()) button->button()->onClick.add([this, button] { TaskOnClick(*button); });
}

std::string MenuScript::accountPage(const std::string& tag) const {
    const UserController* user = UserController::getInstance();
    // With no user the token is empty and the page is still addressed, as URL?token=&TAG=ACCOUNT.
    // Encoding keeps a character such as & in a token from splitting the query.
    const std::string token = user ? user->ACCESS_TOKEN : std::string();
    return URL + "?token=" + UrlText::encode(token) + "&TAG=" + tag;
}

void MenuScript::openHelpPage(const std::string& path) {
    // Joined without a separator, so the site address has to end with a slash.
    engine().platform().openURL(engine().service<WebSettings>().HelpSiteURL + path);
}

void MenuScript::TaskOnClick(const engine::Node& button) {
    Nodes::setShown(ProfilePanel, false);
    Nodes::setShown(TransactionPanel, false);
    const std::string& name = button.name();
    if (name == "How To Play") openHelpPage("how-to-play.php");
    if (name == "My Account") engine().platform().openURL(accountPage("ACCOUNT"));
    if (name == "Bonus Summary") engine().platform().openURL(accountPage("BONUS"));
    if (name == "Promotions") openHelpPage("promotions.php");
    if (name == "Contact Us") openHelpPage("contact-us.php");
    if (name == "Terms") openHelpPage("terms-of-use.php");
    if (name == "PrivacyPolicy") openHelpPage("privacy-policy.php");
    if (name == "Profile") Nodes::setShown(ProfilePanel, true);
    if (name == "Cashier") Nodes::setShown(TransactionPanel, true);
    if (name == "Refer a Friend") Nodes::setShown(RaferalPanel, true);
    if (name == "Logout") Nodes::setShown(logOut, true);
    close();
}

void MenuScript::close() { node().setActive(false); }

void MenuScript::open() { node().setActive(true); }
