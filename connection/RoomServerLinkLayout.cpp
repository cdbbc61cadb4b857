#include "connection/RoomServerLinkLayout.h"

#include "engine/Node.h"
#include "connection/RoomServerLink.h"
#include "roomclient/RoomServerClient.h"

using engine::Node;

Pellora::RoomServerLink& RoomServerLinkLayout::build(Node& parent, std::unique_ptr<roomclient::RoomServerClient> client) {
    Node& root = parent.addChild("RoomServerLink");
    root.position = {1240, 8};
    root.size = {32, 32};

    Node& indicator = root.addChild("ConnectionImage");
    indicator.size = {24, 24};
    indicator.position = {4, 4};
    indicator.addImage("red");  // not connected until the first connection succeeds

    // The indicator is wired before the component wakes, so a copy that removes itself touches nothing.
    auto& link = root.addComponent<Pellora::RoomServerLink>(std::move(client));
    if (!link.destroyed()) link.ConnectionImage = &indicator;
    return link;
}
