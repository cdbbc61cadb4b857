#pragma once
#include <string>

#include "engine/Component.h"
#include "link/RoomOperations.h"

namespace engine {
class Node;
}

// The lobby's Play tiles: a cash table of the tile's kind at its default stake. The tile writes the choice
// into the session and the stored preferences as a public search and opens the table screen, whose table
// search joins a room with those properties or creates one.
class QuickPlay : public engine::Component {
public:
    struct Kind {
        int varient;
        int varientType;
        int seats;
        float price;
    };
    // Points at Rs 0.50 a point, Pool 101 and Deals best of 2 at Rs 10 entry; two seats, so a table
    // fills soon.
    static constexpr Kind kPoints{1, 0, 2, 0.5f};
    static constexpr Kind kPool{3, 101, 2, 10.0f};
    static constexpr Kind kDeals{2, 2, 2, 10.0f};
    static constexpr const char* kTableScreen = "GameScene";

    // The status line under the tiles; set by the layout.
    engine::Node* Status = nullptr;

    void play(const Kind& kind);
    // The properties of a table room of that kind, as the table search writes them.
    static RoomOperations::Properties properties(const Kind& kind, const std::string& domain);
};
