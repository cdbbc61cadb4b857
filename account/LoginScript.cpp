/*
 * Runs the login screen. Login checks the two fields, shows the spinner and posts; the answer
 * either brings up the popup with the server's message or stores the player and opens the lobby.
 * Field errors use the screen's own panel instead. The remaining methods show or hide panels,
 * change screens or open web pages.
 */
#include "account/LoginScript.h"

#include "account/AccountScreens.h"
#include "account/LocationScript.h"
#include "account/PrefKeys.h"
#include "account/SignedInRecord.h"
#include "account/WebOperations.h"
#include "account/WebPages.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "chrome/PopUpController.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace Pellora {

namespace {

std::string inputText(const engine::Node* node) {
    // A missing node or field reads as empty text, so Login reports it like a field left blank.
    return node && node->inputField() ? node->inputField()->text : std::string();
}

void showPopup(const std::string& title, const std::string& text) {
    if (PopUpController* popup = PopUpController::getInstance()) popup->Show(title, text);
}

}  // namespace

void LoginScript::OnEnable() {
    locationIsValid = false;
    // Subscribed here and not in Start, because the location gate raises the event from its own
    // Start and an earlier raise would be missed.
    listen(LocationScript::onLocationFetch, [this] { locationIsValid = true; });
}

void LoginScript::Start() {
    engine().platform().setTargetFrameRate(30);
    engine().prefs().SetInt(PrefKeys::POSTER, 1);
    Nodes::setShown(ForgetPasswordPanel, false);
    Nodes::setShown(loading, false);
}

// The request callbacks capture this, so none may run once the screen is gone.
void LoginScript::OnDisable() { requests_.cancelAll(); }

void LoginScript::showError(const std::string& text) {
    if (PopUpMessage && PopUpMessage->text()) PopUpMessage->text()->text = text;
    Nodes::setShown(PopUpContainer, true);
}

void LoginScript::Login() {
    const std::string loginName = inputText(nickname);
    const std::string secret = inputText(password);
    // Checked in this order, so with both fields empty the player is told about the login name
    // alone, and nothing is sent.
    if (loginName.empty()) return showError(kEmptyLogin);
    if (secret.empty()) return showError(kEmptyPassword);

    // Shown before the post, so that a callback which ran at once would still have the last word
    // and hide it.
    Nodes::setShown(loading, true);
    requests_.post(engine(), WebOperations::LOGIN(loginName, secret),
                   {// The indicator comes down on a network failure too, so the player can try again.
                    .networkError = [this](const std::string&) { Nodes::setShown(loading, false); },
                    .completed = [this] { Nodes::setShown(loading, false); },
                    .answer = [this](const WebAnswer& answer) { answered(answer); },
                    .unreadable = {}});
}

void LoginScript::answered(const WebAnswer& answer) {
    // A refusal changes no stored identity; the player stays on this screen and can try again.
    if (!answer.isOk()) return showPopup("Error", answer.message());
    const SignedInRecord player = SignedInRecord::read(answer.record());
    // The identity is stored and the user record filled before the lobby is requested, so both are
    // in place when it opens.
    player.storeIdentity(engine());
    player.applyToUser();
    openScreen(engine(), "RummyLobby");
}

void LoginScript::SignUp() { openScreen(engine(), "CreateAccount"); }

void LoginScript::ForgetPassword() {
    if (!ForgetPasswordPanel) return;
    // The error panel and the location gate were added after this panel, so it is moved behind
    // them in the child order to come out on top.
    ForgetPasswordPanel->setAsLastSibling();
    ForgetPasswordPanel->setActive(true);
}

void LoginScript::ClosePasswordPanel() { Nodes::setShown(ForgetPasswordPanel, false); }

void LoginScript::CloseErrorPanel() { Nodes::setShown(PopUpContainer, false); }

void LoginScript::backAction() { openScreen(engine(), "Splash"); }

void LoginScript::ShowTermCondition() {
    // The address is worked out from the web settings at each click, not kept from the start of
    // the screen.
    engine().platform().openURL(WebPages::termsOfUse(engine().service<WebSettings>()));
}

void LoginScript::ShowPrivacyPolicy() {
    engine().platform().openURL(WebPages::privacyPolicy(engine().service<WebSettings>()));
}

}  // namespace Pellora
