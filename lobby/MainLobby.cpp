/*
 * Runs the hub screen: Start fills in the player's name and balance and readies a hidden quit
 * question, Update brings that up on the back button, and the game buttons share openGame to store
 * the choice and switch screens.
 */
#include "lobby/MainLobby.h"

#include <charconv>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "chrome/Nodes.h"
#include "chrome/SmallPopUpsLayout.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/Game.h"

std::string MainLobby::shortestText(float value) {
    char buffer[64];
    // With no precision given, fixed keeps just the digits needed to read the same float back:
    // 0.1f gives "0.1", 1500 gives "1500".
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    // to_chars writes no terminating zero, so the length must come from end.
    return std::string(buffer, end);
}

void MainLobby::Start() {
    // Must run before the lookup below, which searches this node's children by name.
    SmallPopUpsLayout::buildQuitApplication(node());
    quitPanel = node().child("quitApplication");
    if (quitPanel) {
        quitPanel->position = {0, 0};
        quitPanel->scale = {1, 1};
        quitPanel->setActive(false);
    }
    const UserController* user = UserController::getInstance();
    Nodes::setText(UserName, user ? user->Name : std::string());
    Nodes::setText(Coin, shortestText(user ? user->Coin : 0.0f));
}

void MainLobby::Update() {
    if (engine().input().backPressed()) Nodes::setShown(quitPanel, true);
}

void MainLobby::openGame(int gameType, const char* screen) {
    // Written before the screen check, so the choice stays stored even when the hub remains open.
    engine().prefs().SetInt(PrefKeys::GameType, gameType);
    if (!engine().hasScreen(screen)) {
        engine::Debug::Log(std::string("hub: there is no screen ") + screen + " in this build");
        return;
    }
    engine().loadScreen(screen);
}

void MainLobby::RummyAction() { openGame(Game::Rummy, kRummyLobby); }
void MainLobby::RoulletAction() { openGame(Game::Roulette, kRoulletLobby); }
void MainLobby::TeenpattiAction() { openGame(Game::TeenPatti, kTeenpattiLobby); }

void MainLobby::ShowMenuBar() {
    if (MenuBar) MenuBar->setActive(!MenuBar->activeSelf());
}
