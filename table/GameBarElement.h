#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// One field of the game bar: a text with an optional picture before it.
class GameBarElement : public engine::Component {
public:
    engine::Node* image = nullptr;
    engine::Node* label = nullptr;

    void ShowImage(const std::string& picture);
    void hideImage();
};

}  // namespace Pellora
