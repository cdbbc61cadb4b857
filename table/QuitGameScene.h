#pragma once
#include "engine/Component.h"

namespace Pellora {

// The quit-the-application question.
class QuitGameScene : public engine::Component {
public:
    void yesAction();
    void noAction();
};

}  // namespace Pellora
