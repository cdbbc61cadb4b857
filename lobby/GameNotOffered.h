#pragma once
#include <string>

#include "engine/Component.h"

// The screen of a game this app does not offer (roulette, teen patti): it says so, and its button and
// the back key return to the screen it came from.
class GameNotOffered : public engine::Component {
public:
    std::string backTo = "MainLobby";

    void Update() override;
    void BackAction();
};
