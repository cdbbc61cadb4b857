#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// One room chat text as the event hub hands it to every subscriber: the text itself and its JSON,
// parsed the first time a subscriber asks and then shared by all of them.
class ChatMessage {
public:
    explicit ChatMessage(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    // The parsed message, or nullptr when the text is not a JSON object.
    const nlohmann::json* object() const;
    // The text form of "TAG", or empty text when there is none or the text is not a JSON object.
    const std::string& tag() const;

private:
    void parse() const;

    std::string text_;
    mutable bool parsed_ = false;
    mutable nlohmann::json value_;
    mutable std::string tag_;
};
