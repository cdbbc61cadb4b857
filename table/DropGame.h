#pragma once
#include "engine/Component.h"

namespace Pellora {

// The drop confirmation: yes gives up the deal, no keeps playing.
class DropGame : public engine::Component {
public:
    void Yes();
    void No();
};

}  // namespace Pellora
