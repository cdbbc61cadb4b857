#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace engine {
class Node;
}

// What the account panels do with their widgets, null-safe like Nodes: read an input, lock a button or
// a field, show the message popup, count characters and print an amount.
class FormFields {
public:
    // The input's text, or empty text when the node is missing or no input.
    static std::string text(const engine::Node* input);
    static void setText(engine::Node* input, const std::string& value);
    // Empties an input whatever its editable state.
    static void clear(engine::Node* input);
    static void setEditable(engine::Node* input, bool editable);
    // Whether a button accepts taps.
    static void setInteractable(engine::Node* button, bool interactable);
    static bool interactable(const engine::Node* button);

    // The message popup, when there is one.
    static void popup(const std::string& title, const std::string& description);

    // Characters, not bytes: a number typed in another script still counts one per digit.
    static std::size_t characters(const std::string& utf8);
    // The shortest text that reads back as the same amount ("1500", "12.5"), never an exponent.
    static std::string amountText(float value);
    // A positive whole number typed by the player, as digits only, in decimal without leading zeros;
    // nothing for anything else (empty, signs, points, letters, zero, more than nine digits).
    static std::optional<std::string> positiveWholeNumber(const std::string& typed);
};
