/*
 * Returns to the screen named in backTo, or logs and stays when that screen is not registered.
 */
#include "lobby/GameNotOffered.h"

#include "engine/Debug.h"
#include "engine/Engine.h"

void GameNotOffered::Update() {
    if (engine().input().backPressed()) BackAction();
}

void GameNotOffered::BackAction() {
    if (!engine().hasScreen(backTo)) {
        engine::Debug::Log("no screen " + backTo + " to go back to");
        return;
    }
    engine().loadScreen(backTo);
}
