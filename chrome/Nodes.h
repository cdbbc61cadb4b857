#pragma once
#include <string>

namespace engine {
class Node;
}

// Null-safe writes to nodes a component was given: a field left unwired (a copy that removed itself,
// a screen without that part) is skipped rather than crashing.
class Nodes {
public:
    static void setShown(engine::Node* node, bool shown);
    static void setText(engine::Node* node, const std::string& value);
};
