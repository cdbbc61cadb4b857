#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The kind panel's play button says what it does: create a private table, or play.
class PlayButtonScript : public engine::Component {
public:
    static constexpr const char* CreateImage = "Create table";
    static constexpr const char* PlayImage = "Play now";

    void OnEnable() override;
};
