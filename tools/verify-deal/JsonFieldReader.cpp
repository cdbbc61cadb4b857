/*
 * Looks up JSON fields by key and converts them, throwing ShapeError with the key's name on a
 * refusal. The lookups ending in At pass what they find to the matching Of conversion where there
 * is one, and the Of forms also serve bare list elements. References from member and arrayAt point
 * into the caller's JSON, which must outlive them.
 */
#include "tools/verify-deal/JsonFieldReader.h"

#include <charconv>

using nlohmann::json;

const json& JsonFieldReader::member(const json& object, const char* key) {
    if (!object.is_object()) throw ShapeError(std::string("the holder of \"") + key + "\" is not an object");
    const auto found = object.find(key);
    if (found == object.end()) throw ShapeError(std::string("\"") + key + "\" is missing");
    return *found;
}

std::int64_t JsonFieldReader::integerOf(const json& value, const char* key) {
    if (value.is_number_integer()) {
        // Values above INT64_MAX fit only the unsigned form, and the conversion below would wrap
        // them: 9223372036854775808 would come out negative.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            throw ShapeError(std::string("\"") + key + "\" is out of range");
        return value.get<std::int64_t>();
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        std::int64_t number = 0;
        const char* end = text.data() + text.size();
        const auto [stop, fault] = std::from_chars(text.data(), end, number);
        // The whole text must be the number: "-12" passes, while "12x" stops early and "+12", "
        // 12" or an overflowing number is refused.
        if (!text.empty() && fault == std::errc() && stop == end) return number;
    }
    throw ShapeError(std::string("\"") + key + "\" is not a whole number");
}

std::int64_t JsonFieldReader::integerAt(const json& object, const char* key) {
    return integerOf(member(object, key), key);
}

std::string JsonFieldReader::textOf(const json& value, const char* key) {
    if (value.is_string()) return value.get<std::string>();
    // A numeric id becomes its decimal text, so 42 and "42" name the same thing; 4.5 is refused.
    if (value.is_number_integer()) return value.dump();
    throw ShapeError(std::string("\"") + key + "\" is not text");
}

std::string JsonFieldReader::textAt(const json& object, const char* key) { return textOf(member(object, key), key); }

std::string JsonFieldReader::labelAt(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    // Numbers and booleans keep their JSON spelling: 2 gives "2", true gives "true".
    if (found->is_primitive()) return found->dump();
    throw ShapeError(std::string("\"") + key + "\" is not a plain value");
}

bool JsonFieldReader::flagAt(const json& object, const char* key) {
    const json& value = member(object, key);
    if (value.is_boolean()) return value.get<bool>();
    throw ShapeError(std::string("\"") + key + "\" is not true or false");
}

const json& JsonFieldReader::arrayAt(const json& object, const char* key) {
    const json& value = member(object, key);
    if (!value.is_array()) throw ShapeError(std::string("\"") + key + "\" is not a list");
    return value;
}
