#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

namespace Pellora {

class CreateTable;

// The join-by-code entry of a private table: the player types the table's number and joins it through
// the table search, which reports the join as for any other room. A cancel asks first whether to leave
// for the lobby.
class RummyPrivateTableJoin : public engine::Component {
public:
    engine::Node* RoomId = nullptr;
    engine::Node* quitePanel = nullptr;
    CreateTable* search = nullptr;

    void Start() override;
    void JoinGame();
    void cancel();
    // The quit confirmation's answers.
    void quit();
    void stay();
};

}  // namespace Pellora
