#include "connection/RoomServerLinkLayout.h"

#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "connection/RoomServerLink.h"
#include "engine/Node.h"
#include "roomclient/RoomServerClient.h"

using engine::Node;

Pellora::RoomServerLink& RoomServerLinkLayout::build(Node& parent,
                                                     std::unique_ptr<roomclient::RoomServerClient> client) {
    // A small pill at the canvas's top-right corner: the light and a word for it, so a red dot on a
    // start screen reads as "Offline" rather than as a fault.
    Node& root = Widgets::panel(parent, "RoomServerLink", {1172, 34}, {100, 28},
                                engine::Color{Palette::bar.r, Palette::bar.g, Palette::bar.b, 0.75f}, Pictures::pill);

    Node& indicator = root.addChild("ConnectionImage");
    indicator.size = {14, 14};
    indicator.position = {9, 7};
    indicator.addImage("red");  // not connected until the first connection succeeds
    Node& word = Widgets::label(root, "ConnectionLabel", "Offline", {28, 0}, {66, 28}, TypeScale::micro,
                                Palette::onDarkFaint, Widgets::Align::Left);
    word.text()->bold = true;

    // The indicator is wired before the component wakes, so a copy that removes itself touches nothing.
    auto& link = root.addComponent<Pellora::RoomServerLink>(std::move(client));
    if (!link.destroyed()) {
        link.ConnectionImage = &indicator;
        link.ConnectionLabel = &word;
    }
    return link;
}
