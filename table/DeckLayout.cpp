#include "table/DeckLayout.h"

#include "engine/Node.h"

namespace Pellora {

namespace {
void place(engine::Node& node, engine::Rect area) {
    node.position = {area.x, area.y};
    node.size = {area.width, area.height};
}
}  // namespace

// Bare nodes with the decks' names until the decks' widgets are built.
void DeckLayout::buildDecks(engine::Node& canvas, engine::Rect area) {
    engine::Node& closeDeck = canvas.addChild("closeDeck");
    place(closeDeck, area);
    closeDeck.addChild("Bend");
    canvas.addChild("openDeck");
    canvas.addChild("WildJoker");
    canvas.addChild("FinishSlot");
}

void DeckLayout::buildHistoryPanels(engine::Node& canvas, engine::Rect area) {
    place(canvas.addChild("DealCardPanel"), area);
    place(canvas.addChild("DisCardedHistory"), area);
}

}  // namespace Pellora
