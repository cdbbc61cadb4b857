/*
 * Keeps the top bar in step with the user record and decides, after each refresh, whether the
 * player may go on. OnEnable and a return of focus ask for a refresh, and its completion signal
 * leads to onRefreshDone. That method checks the version first, then the account, and only for an
 * active account starts the link and updates the labels. Start sets the account page address that
 * notVerified needs.
 */
#include "lobby/RummyLobyTopPanel.h"

#include <charconv>

#include "account/UrlText.h"
#include "account/UserController.h"
#include "account/WebSettings.h"
#include "chrome/Nodes.h"
#include "connection/RoomServerLink.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"

using engine::Debug;
using engine::Engine;
using Pellora::GameController;

namespace {

// The shortest text that reads back as the same float ("1500", "12.5", "0.1"), never an exponent.
std::string shortestText(float value) {
    // The longest fixed form of a float fits: the largest value has 39 digits, and the smallest
    // needs fewer than 64 characters.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    // to_chars writes no terminating zero, so the string is made from the two ends.
    return std::string(buffer, end);
}

}  // namespace

std::string RummyLobyTopPanel::cashText(float balance) {
    // Going through shortestText passes on 12.5 as "12.5", where std::to_string would give
    // "12.500000".
    return GameController::removeDecimalPoint(GameController::getStringCoin(shortestText(balance)));
}

std::string RummyLobyTopPanel::bonusText(int bonus) {
    return GameController::removeDecimalPoint(GameController::getStringCoin(std::to_string(bonus)));
}

void RummyLobyTopPanel::Start() {
    appURL.clear();
    URL = engine().service<WebSettings>().AccountPageURL;
    const UserController* user = UserController::getInstance();
    if (user) Nodes::setText(Name, user->Name);
    Nodes::setShown(UpdatePopUp, false);
    if (user) Nodes::setText(Free_coin, std::to_string(user->Free_coin));
}

void RummyLobyTopPanel::OnEnable() {
    Nodes::setShown(InactivePop, false);
    // Subscribes before asking, so that an answer arriving at once is not missed.
    listen(GameDelegate::onRefreshDone, [this] { onRefreshDone(); });
    askForRefresh();
}

void RummyLobyTopPanel::OnApplicationFocus(bool focused) {
    if (focused) askForRefresh();
}

void RummyLobyTopPanel::askForRefresh() {
    if (UserController* user = UserController::getInstance()) user->Refresh();
}

void RummyLobyTopPanel::onRefreshDone() {
    const UserController* user = UserController::getInstance();
    if (!user) return;

    // A plain test for difference, not for older: version 1.3 against a record of 1.2 also counts.
    // Without the flag, a difference has no effect.
    if (user->forceUpdatePopUp && engine().platform().appVersion() != user->AppVersion) {
        Nodes::setShown(UpdatePopUp, true);
        appURL = user->appURL;
        UserController::clearStoredSession(engine());
    } else {
        Nodes::setShown(UpdatePopUp, false);
    }

    if (!user->status) {
        UserController::clearStoredSession(engine());
        Nodes::setShown(InactivePop, true);
        // Returning here keeps an inactive account from starting the connection below.
        return;
    }

    if (auto* link = Pellora::RoomServerLink::getInstance())
        link->startConnection();
    else
        Debug::Log("lobby: no room-server link to start");
    Nodes::setText(Name, user->Name);
    coin = user->Coin;
    // The name and coin are already set, so a formatting failure costs only the balance labels,
    // which keep their previous text.
    try {
        Nodes::setText(Coin, cashText(user->Coin));
        Nodes::setText(Free_coin, bonusText(user->Free_coin));
    } catch (const std::exception& error) {
        Debug::Log(std::string("lobby balances: ") + error.what());
    }
}

void RummyLobyTopPanel::moveToGameType() {
    Nodes::setShown(rummyTypePanel, false);
    Nodes::setShown(gameTypePanel, true);
}

void RummyLobyTopPanel::notVerified() {
    const UserController* user = UserController::getInstance();
    const std::string token = user ? user->ACCESS_TOKEN : std::string();
    // The token is encoded because a character such as & would otherwise end the parameter early.
    // AccountPageURL must not already hold a query.
    engine().platform().openURL(URL + "?token=" + UrlText::encode(token) + "&TAG=ACCOUNT");
}

void RummyLobyTopPanel::UpdateApp() {
    // Empty until a refresh has called for an update, so there is nothing to open.
    if (appURL.empty()) return;
    engine().platform().openURL(appURL);
}

void RummyLobyTopPanel::TaskOnClick() { Nodes::setShown(RedeemPanel, true); }

void RummyLobyTopPanel::InactiveUserAction() { engine().loadScreen("LoginScene"); }
