#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The pool game's offer to play on after being knocked out.
class RejoinPopUp : public engine::Component {
public:
    engine::Node* PopUpMessage = nullptr;

    void setMessage(const std::string& message);
    void YesAction();
    void NoAction();
};

}  // namespace Pellora
