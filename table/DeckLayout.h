#pragma once
#include "engine/Rect.h"

namespace engine {
class Node;
}

namespace Pellora {

// The middle of the table with its components attached, built under the table screen's canvas:
//   closeDeck     the closed deck (a button; closeDeckScript), with Bend, the face-down card picture
//   openDeck      the open deck (a button; openDeckScript, DropCardOpenDeck) with its JokerBadge
//   WildJoker     the wild-joker card (JokerCardScript), lying across under the closed deck
//   FinishSlot    the finish slot (DropCardFinish): Card (the chosen card), Placeholder (the empty
//                 slot) and Hint
// Tapping a deck runs the local seat's draw ("currentPlayer", found when tapped). The cards are sized
// to the area's height, four and a half card widths across.
class DeckLayout {
public:
    // `area` is the middle of the felt the decks share.
    static void buildDecks(engine::Node& canvas, engine::Rect area);
    // DealCardPanel (the deal's card history, DealCardPanel) and DisCardedHistory (one opponent's
    // discards, DisCardedCardHistory), both hidden behind the table at first.
    static void buildHistoryPanels(engine::Node& canvas, engine::Rect area);
};

}  // namespace Pellora
