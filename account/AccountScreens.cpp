#include "account/AccountScreens.h"

#include "account/CreateAccountLayout.h"
#include "account/LoginSceneLayout.h"
#include "account/SplashLayout.h"

void registerAccountScreens(engine::Engine& engine) {
    SplashLayout::registerScreen(engine);
    LoginSceneLayout::registerScreen(engine);
    CreateAccountLayout::registerScreen(engine);
}
