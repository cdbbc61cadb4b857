#pragma once
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

class ChatMessage;

namespace engine {
class Node;
}

namespace Pellora {

// The strip at the top of the table: the table's id, round, kind, entry fee and, once a game has been
// played, the prize.
class GameBar : public engine::Component {
public:
    // Builds one field's widgets (a GameBarElement with its text and picture) under the node given.
    std::function<void(engine::Node&)> sample;
    engine::Node* Container = nullptr;
    std::string Coins = "coin";
    std::string Prize = "bonus";
    engine::Node* InfoBtn = nullptr;
    engine::Node* GameInfoPopUp = nullptr;
    engine::Node* PopUpInfo = nullptr;
    std::string game_id;
    std::string round;
    bool isGameStart = false;

    const std::string& getGameID() const { return game_id; }
    const std::string& getRoundNumber() const { return round; }
    void ShowInfo();
    void ShowTDSInfo();
    void addField(const std::string& text, const std::optional<std::string>& picture = std::nullopt);
    void clearData();
    void onRecivedMassage(const std::string& sender, const ChatMessage& message);

    void OnEnable() override;

private:
    void fill(const nlohmann::json& msg);
};

}  // namespace Pellora
