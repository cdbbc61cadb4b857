#pragma once

namespace engine {
class Node;
}

class PopUpController;

// Builds the message popup under a screen: a dimmed full-screen panel with a card holding the title,
// the description and a close button. The node is named "PopUp"; once awake it is kept across screens,
// so it is found as "PopUp/Panel/Box/Title".
class MessagePopUpLayout {
public:
    static PopUpController& build(engine::Node& screen);
};
