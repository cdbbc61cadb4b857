/*
 * Builds the JSON requests a client sends to the room server and reads values back out of the
 * frames that come in. The builders return plain objects keyed by "op". The readers look a key up,
 * check its JSON type and fall back to an empty value instead of throwing. Text values pass
 * through scalarText, so a field sent as a number or boolean still comes back as text.
 */
#include "roomclient/RoomServerWire.h"
#include "protocol/Operation.h"

#include <nlohmann/json.hpp>

namespace roomclient::wire {

using nlohmann::json;
namespace Operation = protocol::Operation;

namespace {

// Starting from an explicit object makes empty properties go out as {}. A default json value would
// be sent as null.
json propertyObject(const RoomProperties& properties) {
    json object = json::object();
    for (const auto& [key, value] : properties) object[key] = value;
    return object;
}

// Gives the text form of a string, number or boolean: "7" and 7 both become 7, and true becomes
// the word true. Null, arrays and objects become the empty string.
std::string scalarText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number() || value.is_boolean()) return value.dump();
    return {};
}

}  // namespace

json request(const std::string& op) { return json{{"op", op}}; }

json connectRequest(const std::string& user, const std::string& auth, const std::string& appKey, int allowanceSeconds) {
    return json{{"op", Operation::Connect},
                {"user", user},
                {"auth", auth},
                {"appKey", appKey},
                {"recoveryAllowance", allowanceSeconds}};
}

json resumeRequest(std::int64_t session, const std::string& user, const std::string& auth, const std::string& appKey,
                   int allowanceSeconds) {
    // A resume carries the same credentials as a connect, so it starts from that body and then
    // overwrites "op" and adds the session. A field added to connectRequest is therefore sent on
    // resume too.
    json body = connectRequest(user, auth, appKey, allowanceSeconds);
    body["op"] = Operation::Resume;
    body["session"] = session;
    return body;
}

json roomRequest(const std::string& op, const std::string& roomId) { return json{{"op", op}, {"room", roomId}}; }

json createRoomRequest(const std::string& name, const std::string& owner, int maxUsers,
                       const RoomProperties& properties) {
    return json{{"op", Operation::CreateRoom},
                {"name", name},
                {"owner", owner},
                {"maxUsers", maxUsers},
                {"properties", propertyObject(properties)}};
}

json joinWithPropertiesRequest(const RoomProperties& properties) {
    return json{{"op", Operation::JoinRoomWithProperties}, {"properties", propertyObject(properties)}};
}

json chatRequest(const std::string& text) { return json{{"op", Operation::Chat}, {"text", text}}; }

std::string text(const json& frame, const char* key) {
    // On a value that is not an object, find returns end(), so a frame that is an array or null
    // also reads as empty.
    auto it = frame.find(key);
    return it == frame.end() ? std::string() : scalarText(*it);
}

std::vector<std::string> stringList(const json& frame, const char* key) {
    std::vector<std::string> list;
    auto it = frame.find(key);
    if (it == frame.end() || !it->is_array()) return list;
    // An element that is not a scalar adds an empty string rather than being skipped, so list
    // positions match the server's array.
    for (const auto& element : *it) list.push_back(scalarText(element));
    return list;
}

RoomProperties properties(const json& frame, const char* key) {
    RoomProperties result;
    auto it = frame.find(key);
    if (it == frame.end() || !it->is_object()) return result;
    for (const auto& [name, value] : it->items()) result[name] = scalarText(value);
    return result;
}

RoomData roomData(const json& frame, const std::string& fallbackId) {
    RoomData room;
    // Set before the early return, so a frame without a room object still yields a room with this
    // id.
    room.id = fallbackId;
    auto it = frame.find("room");
    if (it == frame.end() || !it->is_object()) return room;
    const std::string id = text(*it, "id");
    // An id that is missing, null or empty leaves the fallback in place, while a numeric id such
    // as 12 replaces it with "12".
    if (!id.empty()) room.id = id;
    room.name = text(*it, "name");
    room.owner = text(*it, "owner");
    auto max = it->find("maxUsers");
    // A whole number is accepted. The string "6" or the float 6.0 leaves maxUsers at the value
    // RoomData starts with.
    if (max != it->end() && max->is_number_integer()) room.maxUsers = max->get<int>();
    return room;
}

}  // namespace roomclient::wire
