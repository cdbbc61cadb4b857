#pragma once
#include <memory>

namespace engine {
class Node;
}
namespace roomclient {
class RoomServerClient;
}
namespace Pellora {
class RoomServerLink;
}

// Builds the room-server link's node: "RoomServerLink" with its connection indicator
// "RoomServerLink/ConnectionImage" and its word "RoomServerLink/ConnectionLabel", a small pill in the
// top-right corner drawn over every screen (under any pop-up's dim layer).
// Once awake the node is kept across screens; a screen that builds a second one gets it removed again.
class RoomServerLinkLayout {
public:
    static Pellora::RoomServerLink& build(engine::Node& parent, std::unique_ptr<roomclient::RoomServerClient> client);
};
