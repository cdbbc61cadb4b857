#pragma once
#include "engine/Component.h"

// A small pop-up that only closes: its button hides its own object.
class PopUp : public engine::Component {
public:
    void HidePopUp();
};
