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
    static constexpr int kFontSize = 18;
    static constexpr int kAmountFontSize = 15;

    void ShowImage(const std::string& picture);
    void hideImage();

private:
    void fitLabel(bool besidePicture);
};

}  // namespace Pellora
