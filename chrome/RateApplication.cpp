/*
 * Lights the first star by recolouring its glyph, and closes by deactivating the node.
 */
#include "chrome/RateApplication.h"

#include "engine/Node.h"

void RateApplication::star1Action() {
    engine::Node* first = stars[0];
    if (first && first->text()) first->text()->color = colorStar;
}

void RateApplication::LaterAction() { node().setActive(false); }
