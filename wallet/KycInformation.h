#pragma once
#include "engine/Component.h"

// The panel that tells the player what verification is for and how it goes; it only closes.
class KycInformation : public engine::Component {
public:
    void Close();
};
