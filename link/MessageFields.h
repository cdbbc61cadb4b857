#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Reading the fields of a server message. Every scalar is read through its text form, so the server
// may send 13 or "13" alike; a missing key reads as empty text. Numbers that do not parse throw
// FieldError naming the key.
class MessageFields {
public:
    // The text form: a string as it is, a number in decimal, a flag as "true"/"false", null or a
    // missing key as empty text; arrays and objects as their JSON.
    static std::string text(const nlohmann::json& message, std::string_view key);
    static std::string textOf(const nlohmann::json& value);
    // 32-bit signed decimal.
    static std::int32_t int32(const nlohmann::json& message, std::string_view key);
    // An amount written with a point as the decimal separator.
    static float amount(const nlohmann::json& message, std::string_view key);
    // JSON true/false, or the texts "true"/"false" in any letter case.
    static bool flag(const nlohmann::json& message, std::string_view key);
    static bool has(const nlohmann::json& message, std::string_view key);
    // The array under a key; FieldError when it is missing or not an array.
    static const nlohmann::json& array(const nlohmann::json& message, std::string_view key);

    // Whether a message is about the local player: its "PLAYER" (or "PLAYER_ID" where it carries that
    // key instead) equals the connection id exactly, letter case included.
    static bool isLocalPlayer(const nlohmann::json& message, const std::string& connectionId);

    // The same parsing rules on plain text, for fields that arrive as text elsewhere.
    static std::optional<std::int32_t> parseInt32(std::string_view text);
    static std::optional<float> parseAmount(std::string_view text);
    static std::optional<bool> parseFlag(std::string_view text);
};
