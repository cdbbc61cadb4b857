#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

// Parses message texts with simdjson, whose parser is an order of magnitude faster than nlohmann's, and
// hands back the nlohmann value every handler reads. Malformed JSON, invalid UTF-8 and nesting deeper
// than simdjson's limit all come back as "not JSON".
class FastJsonReader {
public:
    // The parsed value, or a discarded value when the text is not JSON.
    static nlohmann::json parse(std::string_view text);
};
