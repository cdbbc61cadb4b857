#include "link/RoomServerLinkLayout.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/RoomServerLink.h"
#include "roomclient/BeastRoomServerClient.h"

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

std::unique_ptr<roomclient::RoomServerClient> RoomServerLinkLayout::makeClient() {
    engine::MainThreadQueue& queue = engine::Engine::current().mainThread();
    return std::make_unique<roomclient::BeastRoomServerClient>(
        [&queue](std::function<void()> task) { queue.post(std::move(task)); });
}
