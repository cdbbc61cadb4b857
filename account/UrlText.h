#pragma once
#include <string>
#include <string_view>

// Percent-encoding of URL parts.
class UrlText {
public:
    // "%41" becomes "A" and "+" a space; a "%" not followed by two hex digits is kept as it is.
    static std::string decode(std::string_view text);
    // Every byte but letters, digits and "-._~" as %XX, for values placed into a query.
    static std::string encode(std::string_view text);
};
