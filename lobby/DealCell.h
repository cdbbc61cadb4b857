#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// One price cell of the Pool and Deals price bars: its stake text, the place the marker goes to and its
// position in the list. A tap announces the cell to the panel that shows it.
class DealCell : public engine::Component {
public:
    engine::Node* value = nullptr;
    engine::Node* position = nullptr;
    int index = 0;

    void cellClick();
};
