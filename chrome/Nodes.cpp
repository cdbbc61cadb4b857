/*
 * A null node, or in setText one without a text, leaves everything unchanged.
 */
#include "chrome/Nodes.h"

#include "engine/Node.h"

void Nodes::setShown(engine::Node* node, bool shown) {
    if (node) node->setActive(shown);
}

void Nodes::setText(engine::Node* node, const std::string& value) {
    if (node && node->text()) node->text()->text = value;
}
