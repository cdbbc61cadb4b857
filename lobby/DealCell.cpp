/*
 * Turns a tap on a price cell into one clickCell call, using empty text or its own node's place
 * when unwired.
 */
#include "lobby/DealCell.h"

#include <string>

#include "engine/Node.h"
#include "link/GameDelegate.h"

void DealCell::cellClick() {
    const std::string text = value && value->text() ? value->text()->text : std::string();
    const engine::Vec2 place = position ? position->worldPosition() : node().worldPosition();
    GameDelegate::clickCell(text, place.x, place.y, 0, index);
}
