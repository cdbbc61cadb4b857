#pragma once

namespace engine {
class Engine;
}

// Registers the account screens "Splash", "LoginScene" and "CreateAccount". The rummy lobby
// "RummyLobby" they open is registered by the lobby.
void registerAccountScreens(engine::Engine& engine);

// Opens a screen of the engine by name; a screen that is not registered is logged and the current one
// stays, rather than failing at the end of the frame.
bool openScreen(engine::Engine& engine, const char* name);
