#pragma once
#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

// A message panel that screens fill with an error text.
class ErrorPanelScript : public engine::Component {
public:
    // The panel's text element, set by the layout.
    engine::Node* msgtext = nullptr;

    void UpdateMessage(const std::string& msg);
    void ClosePanel();
};
