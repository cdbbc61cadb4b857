#pragma once

namespace engine {
class Engine;
}

// Registers the account screens "Splash", "LoginScene" and "CreateAccount". The rummy lobby
// "RummyLobby" they open is registered by the lobby.
void registerAccountScreens(engine::Engine& engine);
