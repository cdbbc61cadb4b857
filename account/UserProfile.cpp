/*
 * Shows the coin balance and practice chips and sends the player to the payment page. Start()
 * paints the balance from the live UserController; from then on getdata() fetches it, answered()
 * stores it in the preferences and showStored() paints from there. Proceed() depends on that same
 * stored copy for the buyer's name and e-mail, but takes the access token from UserController, so
 * both must be filled before a purchase can open.
 */
#include "account/UserProfile.h"

#include "account/FormFields.h"
#include "account/PrefKeys.h"
#include "account/UrlText.h"
#include "account/UserController.h"
#include "account/WebOperations.h"
#include "account/WebPages.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/MessageFields.h"

namespace {

// Nothing keeps a practice balance yet: its line says so rather than standing empty.
std::string chipsText(const engine::Prefs& prefs) {
    const std::string chips = prefs.GetString(PrefKeys::practic_coin);
    return chips.empty() ? "\u2014" : chips;
}

}  // namespace

void UserProfile::Start() {
    if (const UserController* user = UserController::getInstance())
        Nodes::setText(coinText, FormFields::amountText(user->Coin));
    Nodes::setText(practicCoin, chipsText(engine().prefs()));
    Nodes::setShown(PopUp, false);
}

// The answer handler captures this panel, so a pending request must not outlive its time on
// screen.
void UserProfile::OnDisable() { requests_.cancelAll(); }

void UserProfile::OpenURL() {
    if (PopUp) PopUp->setActive(!PopUp->activeSelf());
}

// The pop-up closes whatever the outcome, and the amount is checked before the account, so a bad
// amount sends no request.
void UserProfile::Proceed() {
    Nodes::setShown(PopUp, false);
    const auto amount = FormFields::positiveWholeNumber(FormFields::text(coin));
    if (!amount) return FormFields::popup("Error", kBadAmount);
    const UserController* user = UserController::getInstance();
    const auto& prefs = engine().prefs();
    const std::string storedName = prefs.GetString(PrefKeys::name);
    // The stored player comes from GET_COIN: until it has answered, there is nobody to pay for.
    if (!user || user->ConnectionId.empty() || user->ACCESS_TOKEN.empty() || storedName.empty()) {
        // Asks for the player again so that a later press can succeed; offline it sends nothing,
        // and the notice still appears.
        getdata();
        return FormFields::popup("Error", kNotReady);
    }
    const std::string page =
        WebPages::profilePurchase(engine().service<WebSettings>(), *amount, storedName,
                                  prefs.GetString(PrefKeys::email), prefs.GetString(PrefKeys::real_name));
    // Encoded because a raw "+" or "&" would change the query: "a+b" travels as "a%2Bb". Appending
    // with "&" relies on the page address already having a query.
    engine().platform().openURL(page + "&token=" + UrlText::encode(user->ACCESS_TOKEN));
}

void UserProfile::OnApplicationFocus(bool focused) {
    if (focused) getdata();
}

// Offline or on a network error the panel silently keeps the balance it shows.
void UserProfile::getdata() {
    if (engine().platform().internetReachability() == engine::Reachability::NotReachable) return;
    requests_.post(engine(), WebOperations::GET_COIN(engine().prefs().GetString(PrefKeys::name)),
                   {.networkError = {},
                    .completed = {},
                    .answer = [this](const WebAnswer& answer) { answered(answer); },
                    .unreadable = {}});
}

void UserProfile::answered(const WebAnswer& answer) {
    if (!answer.isOk()) return Pellora::GameController::showToast(answer.message());
    const auto& record = answer.record();
    // Read whole before anything is stored: a balance that does not parse changes nothing.
    const std::string username = MessageFields::text(record, "username");
    const std::string realName = MessageFields::text(record, "name");
    const std::string address = MessageFields::text(record, "email");
    // The coin field is read twice: as text for storing and display, and as a number for the table
    // balance. The number can throw, so it too is read before the first write.
    const std::string balance = MessageFields::text(record, "coin");
    const float table = MessageFields::amount(record, "coin");
    auto& prefs = engine().prefs();
    // PrefKeys::name holds the username, which GET_COIN and the purchase use; the record's "name"
    // goes under real_name.
    prefs.SetString(PrefKeys::name, username);
    prefs.SetString(PrefKeys::real_name, realName);
    prefs.SetString(PrefKeys::email, address);
    prefs.SetString(PrefKeys::coin, balance);
    Pellora::GameController::coin = table;
    showStored();
}

void UserProfile::showStored() {
    const auto& prefs = engine().prefs();
    Nodes::setText(coinText, prefs.GetString(PrefKeys::coin));
    Nodes::setText(practicCoin, chipsText(prefs));
}
