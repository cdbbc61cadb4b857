#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

class quitApplication;

// The games hub "MainLobby": the player's name and cash, a tile per game (rummy opens the rummy lobby;
// roulette and teen patti open their own screens), the menu bar and the quit question that the back
// key brings up. The chosen game is stored as "GameType".
class MainLobby : public engine::Component {
public:
    static constexpr const char* kScreen = "MainLobby";
    static constexpr const char* kRummyLobby = "RummyLobby";
    static constexpr const char* kRoulletLobby = "RoulletLobby";
    static constexpr const char* kTeenpattiLobby = "Lobby_Teenpatti";

    // Wired by the layout.
    engine::Node* UserName = nullptr;
    engine::Node* Coin = nullptr;
    engine::Node* MenuBar = nullptr;
    // Made when the hub starts, hidden.
    engine::Node* quitPanel = nullptr;

    void Start() override;
    void Update() override;

    void RummyAction();
    void RoulletAction();
    void TeenpattiAction();
    void ShowMenuBar();

    // A balance as the hub prints it: the shortest text that reads back as the same number.
    static std::string shortestText(float value);

private:
    void openGame(int gameType, const char* screen);
};
