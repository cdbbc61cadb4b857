#pragma once
#include <string_view>

namespace engine {
class Node;
}

namespace Pellora {

// Finding the table screen's shared widgets (the hand, the decks, the history panels) from a seat or a
// deck without wiring: the nearest ancestor that holds the path wins. The screen's layout may build the
// seats, decks and hand in any order, so these are looked up when used rather than when built.
class TableNodes {
public:
    static engine::Node* near(const engine::Node& from, std::string_view path);
    static constexpr const char* kHolder = "Hand/CardHolder";
    static constexpr const char* kCloseDeck = "closeDeck";
    static constexpr const char* kOpenDeck = "openDeck";
    static constexpr const char* kLocalSeat = "currentPlayer";
    static constexpr const char* kChairs = "chairs";
    static constexpr const char* kDiscardHistory = "DisCardedHistory";
};

}  // namespace Pellora
