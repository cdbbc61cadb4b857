/*
 * Turns a text into an nlohmann value in two passes: simdjson builds its own tree, then convert
 * copies it recursively. The copy owns its strings, so it stays valid when the next parse on the
 * thread reuses the parser's buffers.
 */
#include "link/FastJsonReader.h"

#include <simdjson.h>

#include <string>

namespace {

nlohmann::json convert(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
        case Type::OBJECT: {
            nlohmann::json object = nlohmann::json::object();
            // Assigning by key lets the last duplicate win: {"a":1,"a":2} gives 2.
            for (auto [key, value] : element.get_object()) object[std::string(key)] = convert(value);
            return object;
        }
        case Type::ARRAY: {
            nlohmann::json array = nlohmann::json::array();
            for (auto value : element.get_array()) array.push_back(convert(value));
            return array;
        }
        case Type::STRING:
            return std::string(std::string_view(element.get_string()));
        case Type::INT64:
            return static_cast<std::int64_t>(element.get_int64());
        // simdjson reports this type only for integers too large for int64, so 5 arrives as INT64.
        case Type::UINT64:
            return static_cast<std::uint64_t>(element.get_uint64());
        case Type::DOUBLE:
            return static_cast<double>(element.get_double());
        case Type::BOOL:
            return static_cast<bool>(element.get_bool());
        case Type::NULL_VALUE:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

nlohmann::json FastJsonReader::parse(std::string_view text) {
    // One parser per thread keeps its buffers between messages; messages are handled on the main thread.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    // simdjson reads past the end of its input, so realloc_if_needed has it copy the text into a
    // padded buffer first.
    if (parser.parse(text.data(), text.size(), /*realloc_if_needed=*/true).get(root) != simdjson::SUCCESS)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return convert(root);
}
