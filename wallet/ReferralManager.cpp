/*
 * Runs the referral panel: it switches between the two pages, mirrors the user record in the nodes
 * and carries out the buttons. UpdateUI alone chooses which faces show, on enabling and after each
 * refresh. An accepted referrer code asks for such a refresh, so the new state reaches the screen
 * through the record and not from the answer itself.
 */
#include "wallet/ReferralManager.h"

#include "account/UrlText.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "chrome/PopUpController.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "lobby/LobbySettings.h"

using engine::Debug;

namespace {

void showError(const std::string& text) {
    if (PopUpController* popup = PopUpController::getInstance()) popup->Show("Error", text);
}

}  // namespace

void ReferralManager::OnEnable() {
    ShowInitialPanel();
    UpdateUI();
    listen(GameDelegate::onRefreshDone, [this] { UpdateUI(); });
}

// Only the answer is dropped, and with it the Refresh it would have started; the server may still
// have taken a code already sent.
void ReferralManager::OnDisable() { requests_.cancelAll(); }

// Without a user record both flags are false, so the activation face and the referrer field show.
// A label is written only when its face is shown.
void ReferralManager::UpdateUI() {
    const UserController* user = UserController::getInstance();
    const bool referrable = user && user->Referrable;
    const bool parentRegistered = user && user->ParentRegister;
    Nodes::setShown(AfterRegisterPanel, referrable);
    Nodes::setShown(RegisterPanel, !referrable);
    if (referrable) Nodes::setText(MyUniqueCode, user->REFFERAL_CODE);
    Nodes::setShown(AfterRegisterParent, parentRegistered);
    Nodes::setShown(BeforeRegisterParent, !parentRegistered);
    if (parentRegistered) Nodes::setText(ReferrName, user->parentName);
}

void ReferralManager::SubmitParentReferCode() {
    // A missing node or input field reads as empty text and ends in the same popup as an empty
    // field.
    const std::string code =
        ParentReferrCode && ParentReferrCode->inputField() ? ParentReferrCode->inputField()->text : "";
    if (code.empty()) {
        showError(kNoReferrer);
        return;
    }
    const UserController* user = UserController::getInstance();
    // A refusal changes nothing and shows nothing; the switches move with the next refresh.
    requests_.post(engine(), WebOperations::UPDATE_PARENT_CODE(user ? user->ConnectionId : "", code),
                   {.networkError = {},
                    .completed = {},
                    .answer =
                        [](const WebAnswer& answer) {
                            if (!answer.isOk()) return;
                            // The record is looked up again because the answer comes later, when
                            // the pointer read before posting may no longer hold. The callback
                            // uses nothing of the panel.
                            if (UserController* current = UserController::getInstance()) current->Refresh();
                        },
                    .unreadable = {}});
}

// An empty result means there is no player id, and ReadyForRegisterAction tests for it before
// opening anything. Values from the record are encoded so that a character such as & or + in an
// email does not change the query.
std::string ReferralManager::registrationPage() const {
    const UserController* user = UserController::getInstance();
    if (!user || user->ConnectionId.empty()) return {};
    // The page trusts only the token; it comes from the record, like the player's identity.
    return engine().service<WebSettings>().PaymentURL +
           "?referable=true&coin=200&username=" + UrlText::encode(user->ConnectionId) +
           "&email=" + UrlText::encode(user->Email) + "&token=" + UrlText::encode(user->ACCESS_TOKEN);
}

// A registered referrer comes first: until the refreshed record has ParentRegister set, the
// activation page stays closed and the popup asks for the code.
void ReferralManager::ReadyForRegisterAction() {
    const UserController* user = UserController::getInstance();
    if (!user || !user->ParentRegister) {
        showError(kNoReferrer);
        return;
    }
    const std::string page = registrationPage();
    if (page.empty()) {
        Debug::Log("referral registration: nobody is signed in");
        return;
    }
    engine().platform().openURL(page);
}

std::string ReferralManager::invitation() const {
    const UserController* user = UserController::getInstance();
    const std::string name = user ? user->Name : std::string();
    const std::string code = user ? user->REFFERAL_CODE : std::string();
    return name + " invited You to Play Rummy on Pellora, Use Referral Code '" + code +
           "' while registering. Download the app Now! " + engine().service<LobbySettings>().DownloadLink;
}

void ReferralManager::ShareReferCode() { Pellora::GameController::shareText(invitation()); }

void ReferralManager::showDetails() {
    // HelpSiteURL has to end in a slash, since the page name is appended directly.
    engine().platform().openURL(engine().service<WebSettings>().HelpSiteURL + "refer-and-earn.php");
}

void ReferralManager::ShowFriendList() {
    const UserController* user = UserController::getInstance();
    const std::string token = user ? user->ACCESS_TOKEN : std::string();
    // AccountPageURL must come without a query, because the question mark that starts one is added
    // here.
    engine().platform().openURL(engine().service<WebSettings>().AccountPageURL + "?token=" + UrlText::encode(token) +
                                "&TAG=FRIEND_LIST");
}

void ReferralManager::ShowInitialPanel() {
    Nodes::setShown(InitailPanel, true);
    Nodes::setShown(FriendListPanel, false);
}

// Showing this page enables its ReferFriendList, which then sends a new request, so each visit
// loads the friends again.
void ReferralManager::ShowFriendListPanel() {
    Nodes::setShown(FriendListPanel, true);
    Nodes::setShown(InitailPanel, false);
}

// Switches off the panel this component sits on. The next opening runs OnEnable and starts at the
// initial page, whichever page was left.
void ReferralManager::CloseAction() { node().setActive(false); }
