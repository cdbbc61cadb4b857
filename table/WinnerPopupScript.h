#pragma once
#include "engine/Component.h"

namespace Pellora {

// The lobby's notice after the player won a game.
class WinnerPopupScript : public engine::Component {
public:
    void OKAction();
};

}  // namespace Pellora
