#pragma once

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The games hub "MainLobby" (top bar with the menu, the carousel of ways to play, a tile per game) and
// the screens of the games the app does not offer: "RoulletLobby", "Roulette_GameScene" and
// "Lobby_Teenpatti". Paths read "MainLobby/Canvas/...".
class HubLayout {
public:
    static void build(engine::Node& root);
    static void buildNotOffered(engine::Node& root, const char* game, const char* backTo);
    static void registerScreens(engine::Engine& engine);
};
