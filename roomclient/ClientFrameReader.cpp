/*
 * Turns the text of a server frame into a checked record and pulls single fields out of its body.
 * A frame passes through read first, which sorts pushes from answers; session, roomIds and
 * nextPage then take the body of an answer. They share no state, and all of them rest on the same
 * two helpers for finding a member and for accepting an integer.
 */
#include "roomclient/ClientFrameReader.h"

#include <limits>
#include <stdexcept>

namespace roomclient {

using nlohmann::json;

namespace {

[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument(why); }

// A JSON integer that fits a signed 64-bit value: a float or a huge unsigned number is not one.
std::optional<std::int64_t> integer(const json& value) {
    // The parser stores non-negative integers as unsigned and negative ones as signed, so -5 is
    // taken here and 5 by the next test.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    return std::nullopt;
}

// The pointer refers into body and is valid only while body lives. A member holding JSON null
// still yields a pointer; nullptr means the key is absent.
const json* member(const json& body, const char* key) {
    auto it = body.find(key);
    return it == body.end() ? nullptr : &*it;
}

}  // namespace

ClientFrameReader::Frame ClientFrameReader::read(std::string_view text) {
    Frame frame;
    // With exceptions off, malformed text gives a discarded value instead of a parse_error.
    frame.body = json::parse(text, nullptr, false);
    if (frame.body.is_discarded()) refuse("the frame is not JSON");
    if (!frame.body.is_object()) refuse("the frame is not a JSON object");
    // A "push" member decides first: a frame that also has an "id" is read as a push, and id and
    // result stay 0.
    if (const json* push = member(frame.body, "push")) {
        if (!push->is_string()) refuse("\"push\" is not a text");
        frame.isPush = true;
        frame.push = push->get<std::string>();
        return frame;
    }
    const json* id = member(frame.body, "id");
    if (!id) refuse("the frame is neither an answer nor a push");
    if (id->is_null()) refuse("the server could not read a request of ours (\"id\" is null)");
    const auto requestId = integer(*id);
    if (!requestId) refuse("\"id\" is not an integer");
    const json* result = member(frame.body, "result");
    if (!result) refuse("the answer has no \"result\"");
    const auto code = integer(*result);
    // Checked before the cast below, which would otherwise narrow 4294967296 to 0.
    if (!code || *code < std::numeric_limits<int>::min() || *code > std::numeric_limits<int>::max())
        refuse("\"result\" is not an integer code");
    frame.id = *requestId;
    frame.result = static_cast<int>(*code);
    return frame;
}

std::int64_t ClientFrameReader::session(const json& body) {
    const json* value = member(body, "session");
    if (!value) refuse("the connect answer has no \"session\"");
    const auto session = integer(*value);
    if (!session || *session <= 0) refuse("\"session\" is not a positive integer");
    return *session;
}

std::vector<std::string> ClientFrameReader::roomIds(const json& body) {
    const json* rooms = member(body, "rooms");
    if (!rooms) refuse("the room list has no \"rooms\"");
    if (!rooms->is_array()) refuse("\"rooms\" is not an array");
    std::vector<std::string> ids;
    ids.reserve(rooms->size());
    for (const json& room : *rooms) {
        // The number 42 and the text "42" give the same id.
        if (room.is_string())
            ids.push_back(room.get<std::string>());
        else if (const auto number = integer(room))
            ids.push_back(std::to_string(*number));
        else
            refuse("a room id in \"rooms\" is neither a text nor an integer");
    }
    return ids;
}

std::optional<std::int64_t> ClientFrameReader::nextPage(const json& body) {
    const json* next = member(body, "next");
    // An absent "next" ends the list, while a null one is refused below.
    if (!next) return std::nullopt;
    const auto from = integer(*next);
    if (!from || *from < 0) refuse("\"next\" is not a cursor (a non-negative integer)");
    return from;
}

}  // namespace roomclient
