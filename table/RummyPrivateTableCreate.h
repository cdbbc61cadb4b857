#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

// The private table's code pop-up, shown to its creator once the table is joined: the table's number to
// share with friends, and the button that starts the game when they have sat down.
class RummyPrivateTableCreate : public engine::Component {
public:
    engine::Node* TableCode = nullptr;

    // The text the share sheet carries, with the table's number and the app's download link.
    static std::string shareMessage(const std::string& tableNumber);

    void OnEnable() override;
    void updateRoomID(const std::string& tableNumber);
    void ShareCode();
    void StartGame();
};

}  // namespace Pellora
