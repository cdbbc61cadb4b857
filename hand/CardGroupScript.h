#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "chrome/Palette.h"
#include "engine/Color.h"
#include "engine/Component.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

class Card;

// The strip under one group of the hand: its verdict as a label, a colour on every card of the group
// and a check or cross icon. The room server's own verdict ("GROUP_INFO") replaces the label.
class CardGroupScript : public engine::Component {
public:
    static constexpr float kWidthPerCard = 30;
    static constexpr float kExtraWidth = 45;
    static constexpr float kHeight = 20;

    engine::Node* GroupType = nullptr;  // the label
    std::string Cross = "icons/cross";
    std::string Check = "icons/check";
    engine::Node* TypeIcon = nullptr;
    engine::Color _pure = Palette::groupPure;
    engine::Color _impure = Palette::groupImpure;
    engine::Color _invalid = Palette::groupInvalid;
    engine::Color _set = Palette::groupSet;
    std::vector<Card*> CardArray;
    // The strip's place among the strips, which is the group's place in the row counted from 0.
    std::int32_t groupNumber = 0;

    void CompleteGroup();
    void ShowType(const std::string& type, engine::Color colour);
    void HideType();

    void OnEnable() override;

private:
    void onMessage(const ChatMessage& message);
    void hideLabel();
};

}  // namespace Pellora
