#pragma once
#include <string>

#include "engine/Component.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

// The automatic-drop switch: when on, the server drops the player at its next turn.
class AudoDropScript : public engine::Component {
public:
    engine::Node* _dropButton = nullptr;
    std::string _onSprite = "ui/dot";
    std::string _offSprite = "ui/pill";
    bool dropEnable = false;

    void ClickDrop();
    void onRecivedMassage(const std::string& sender, const ChatMessage& message);
    void OnEnable() override;

private:
    void showState();
};

}  // namespace Pellora
