/*
 * Replaces five markup characters with entities in a single pass, copying every other byte, UTF-8
 * included, unchanged.
 */
#include "server/api/HtmlText.h"

namespace api {

// Call it once per text: "<" becomes "&lt;", and a second call would turn that into "&amp;lt;".
std::string HtmlText::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace api
