#pragma once
#include "engine/Component.h"

struct RoomResult;

namespace engine {
class Node;
}

namespace Pellora {

// The overlay shown while the player moves to another table: a turning ring, and another request to
// leave the old room whenever the server says the leave did not go through.
class ChangeTable : public engine::Component {
public:
    static constexpr float kDegreesPerStep = 5;
    // Enough for a slow server; past it the room server's own idle clean-up takes over.
    static constexpr int kMaxLeaveRetries = 5;
    engine::Node* Ring = nullptr;

    void OnEnable() override;
    void FixedUpdate() override;
    int retries() const { return retries_; }

private:
    void leaveAgain();
    int retries_ = 0;
};

}  // namespace Pellora
