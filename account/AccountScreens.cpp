/*
 * Registers the account screens with the engine and gives a checked way to move to a screen by
 * name.
 */
#include "account/AccountScreens.h"

#include <string>

#include "account/CreateAccountLayout.h"
#include "account/LoginSceneLayout.h"
#include "account/SplashLayout.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

void registerAccountScreens(engine::Engine& engine) {
    SplashLayout::registerScreen(engine);
    LoginSceneLayout::registerScreen(engine);
    CreateAccountLayout::registerScreen(engine);
}

bool openScreen(engine::Engine& engine, const char* name) {
    if (!engine.hasScreen(name)) {
        // One operand has to be a std::string, since two character pointers cannot be added.
        engine::Debug::Log(std::string("there is no screen named ") + name);
        return false;
    }
    engine.loadScreen(name);
    return true;
}
