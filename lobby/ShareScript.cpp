/*
 * Shows the referral code afresh each time the panel is enabled and builds the invitation only
 * when it is shared, from the user record as it stands then. Each of the three buttons ends by
 * deactivating this node.
 */
#include "lobby/ShareScript.h"

#include "account/UserController.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "lobby/LobbySettings.h"

void ShareScript::OnEnable() {
    const UserController* user = UserController::getInstance();
    // Without a user the text is set to empty, so a code shown earlier does not linger.
    Nodes::setText(referalCode, user ? user->REFFERAL_CODE : std::string());
}

std::string ShareScript::invitation() const {
    const UserController* user = UserController::getInstance();
    const std::string name = user ? user->Name : std::string();
    const std::string code = user ? user->REFFERAL_CODE : std::string();
    return name + " invited You to Play Rummy on Pellora, Use Referal Code - '" + code +
           "' while registering. Downlaod the app Now!" + engine().service<LobbySettings>().DownloadLink;
}

// The invitation is handed over before the panel closes.
void ShareScript::shareCode() {
    Pellora::GameController::shareText(invitation());
    node().setActive(false);
}

void ShareScript::shareRules() {
    engine().platform().openURL(engine().service<WebSettings>().HelpSiteURL + "refer-and-earn.php");
    node().setActive(false);
}

void ShareScript::closeAction() { node().setActive(false); }
