#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

class ChatMessage;

namespace Pellora {

// One opponent's discards, opened from the opponent's seat: a row of the cards the player threw, the
// ones the server flags tinted. It answers only to the player it was opened for.
class DisCardedCardHistory : public engine::Component {
public:
    static constexpr engine::Color kFlaggedTint{230 / 255.0f, 230 / 255.0f, 100 / 255.0f, 1};

    engine::Node* CardPanel = nullptr;
    std::function<void(engine::Node&)> cell;
    std::string Player_ID;

    void SetPlayerID(const std::string& id) { Player_ID = id; }
    void removeCard();
    void close();
    // Fills the row from a list of [face code, flag] pairs.
    void init(const nlohmann::json& pairs);

    void OnEnable() override;

private:
    void onRecivedMassage(const ChatMessage& message);
};

}  // namespace Pellora
