/*
 * Sends a signed-in player to a payment address. open asks player for the user record first; a
 * null answer ends in a log line and a popup, otherwise withToken extends the address and the
 * platform opens it.
 */
#include "wallet/PaymentPage.h"

#include "account/UrlText.h"
#include "account/UserController.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "wallet/WalletFields.h"

const UserController* PaymentPage::player() {
    const UserController* user = UserController::getInstance();
    if (!user || user->ConnectionId.empty() || user->Name.empty() || user->ACCESS_TOKEN.empty()) return nullptr;
    return user;
}

std::string PaymentPage::withToken(const std::string& url, const std::string& accessToken) {
    // The address must already hold a query, because the token is joined with an ampersand.
    return url + "&token=" + UrlText::encode(accessToken);
}

bool PaymentPage::open(engine::Engine& engine, const std::string& url) {
    const UserController* user = player();
    if (!user) {
        engine::Debug::Log("payment page not opened: the player is not fully signed in");
        WalletFields::popup("Error", kSignInAgain);
        return false;
    }
    engine.platform().openURL(withToken(url, user->ACCESS_TOKEN));
    return true;
}
