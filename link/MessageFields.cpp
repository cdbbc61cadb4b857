/*
 * Turns loosely typed JSON fields into text, integers, amounts and flags. A lookup finds the value
 * or gives null, textOf makes its text form, and the parse functions accept that text only when
 * the whole of it fits the type. readScalar joins these steps for int32, amount and flag and
 * throws FieldError when parsing fails. The array reference points into the message, so the
 * message must outlive it.
 */
#include "link/MessageFields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "link/FieldError.h"

namespace {

// Narrows the view without copying, so the result still points into the caller's characters. The
// cast to unsigned char is needed because std::isspace is undefined for the negative values a
// plain char can hold.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

const nlohmann::json* lookup(const nlohmann::json& message, std::string_view key) {
    // Arrays, plain values and null hold no keys, so a key counts as missing there.
    if (!message.is_object()) return nullptr;
    const auto it = message.find(key);
    return it == message.end() ? nullptr : &*it;
}

std::string shown(std::string_view text) {
    // Error texts stay short even when a field is huge.
    constexpr std::size_t kShown = 40;
    // A text of 41 characters comes out as its first 40 and three dots; one of 40 stays whole.
    std::string out(text.substr(0, kShown));
    if (text.size() > kShown) out += "...";
    return out;
}

}  // namespace

std::string MessageFields::textOf(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return value.get_ref<const std::string&>();
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            return {};
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        default:
            // Numbers, arrays and objects are written compactly. The replace handler substitutes
            // invalid UTF-8, where the default handler would throw.
            return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

std::string MessageFields::text(const nlohmann::json& message, std::string_view key) {
    const nlohmann::json* value = lookup(message, key);
    return value ? textOf(*value) : std::string();
}

bool MessageFields::has(const nlohmann::json& message, std::string_view key) { return lookup(message, key) != nullptr; }

std::optional<std::int32_t> MessageFields::parseInt32(std::string_view text) {
    text = trimmed(text);
    // std::from_chars accepts a minus sign but no plus, so "+13" has to lose its sign to read as
    // 13.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // "13a" stops before the end and "2147483648" is out of range; both give nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> MessageFields::parseAmount(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which the isfinite test turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> MessageFields::parseFlag(std::string_view text) {
    text = trimmed(text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

namespace {

// Parses a field through its text form without copying it when the value already is text.
template <class T, class Parse>
T readScalar(const nlohmann::json& message, std::string_view key, Parse parse, const char* what) {
    const nlohmann::json* value = lookup(message, key);
    std::optional<T> parsed;
    std::string form;
    if (value && value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        parsed = parse(text);
        if (!parsed) form = text;
    } else {
        // A missing key gives empty text, which all three parsers reject, so it ends in the throw
        // below. A JSON 13.0 becomes "13.0", which fails as an integer but reads as an amount.
        form = value ? MessageFields::textOf(*value) : std::string();
        parsed = parse(form);
    }
    if (parsed) return *parsed;
    throw FieldError(std::string(key) + " is not " + what + ": \"" + shown(form) + "\"");
}

}  // namespace

std::int32_t MessageFields::int32(const nlohmann::json& message, std::string_view key) {
    return readScalar<std::int32_t>(message, key, &MessageFields::parseInt32, "an integer");
}

float MessageFields::amount(const nlohmann::json& message, std::string_view key) {
    return readScalar<float>(message, key, &MessageFields::parseAmount, "an amount");
}

bool MessageFields::flag(const nlohmann::json& message, std::string_view key) {
    return readScalar<bool>(message, key, &MessageFields::parseFlag, "a flag");
}

const nlohmann::json& MessageFields::array(const nlohmann::json& message, std::string_view key) {
    const nlohmann::json* value = lookup(message, key);
    if (!value || !value->is_array()) throw FieldError(std::string(key) + " is not an array");
    return *value;
}

bool MessageFields::isLocalPlayer(const nlohmann::json& message, const std::string& connectionId) {
    // PLAYER decides whenever it is present, even with a null value; PLAYER_ID is not tried then.
    const char* key = has(message, "PLAYER") ? "PLAYER" : "PLAYER_ID";
    // Without the has test a missing key would read as empty text and match an empty connection
    // id.
    return has(message, key) && text(message, key) == connectionId;
}
