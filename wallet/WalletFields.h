#pragma once
#include <string>

namespace engine {
class Node;
}

// Null-safe reads and writes of the wallet forms' fields, and the message popup they report through.
class WalletFields {
public:
    // The text of an input field, or of a text node; empty when unwired.
    static std::string text(const engine::Node* node);
    // Puts a value into an input field (also one the player may not edit) or a text node.
    static void put(engine::Node* node, const std::string& value);
    // A locked field keeps what the form put there: typing does nothing.
    static void lock(engine::Node* node, bool locked);
    static bool locked(const engine::Node* node);
    // The shared message popup.
    static void popup(const std::string& title, const std::string& description);
};
