/*
 * Serialises what the service sends into frames of two kinds: answers, which carry the request's
 * id and a result code, and pushes, which carry a "push" name instead. error() goes through
 * answer(), so both share one layout. The room pushes take the room's description at the moment of
 * the call, so a change has to be made before its frame is built.
 */
#include "server/room/ProtocolFrames.h"

#include "protocol/Push.h"
#include "server/room/Room.h"

namespace roomserver {

using nlohmann::json;
namespace Push = protocol::Push;

Frame ProtocolFrames::answer(std::optional<std::int64_t> id, int result, json body) {
    // A request without an id is answered with an explicit null.
    body["id"] = id ? json(*id) : json(nullptr);
    body["result"] = result;
    // With the replace handler, invalid UTF-8 becomes the replacement character; the default
    // handler would throw.
    return makeFrame(body.dump(-1, ' ', false, json::error_handler_t::replace));
}

Frame ProtocolFrames::error(std::optional<std::int64_t> id, int result, const std::string& why) {
    return answer(id, result, json{{"error", why}});
}

Frame ProtocolFrames::chat(const std::string& roomId, const std::string& sender, const std::string& text) {
    json push{{"push", Push::Chat}, {"room", roomId}, {"sender", sender}, {"text", text}};
    return makeFrame(push.dump(-1, ' ', false, json::error_handler_t::replace));
}

Frame ProtocolFrames::roomEvent(const char* push, const Room& room) {
    return makeFrame(json{{"push", push}, {"room", room.describe()}}.dump());
}

Frame ProtocolFrames::userRoomEvent(const char* push, const Room& room, const std::string& userId) {
    return makeFrame(json{{"push", push}, {"room", room.describe()}, {"user", userId}}.dump());
}

Frame ProtocolFrames::lobbyEvent(const char* push, const std::string& userId) {
    return makeFrame(json{{"push", push}, {"user", userId}}.dump());
}

json ProtocolFrames::properties(const Room& room) {
    json object = json::object();
    for (const auto& [key, value] : room.visibleProperties()) object[key] = value;
    return object;
}

Frame ProtocolFrames::propertyChanged(const Room& room) {
    json locked = json::object();
    // An unlocked room sends an empty object, with no "LOCK" key at all.
    if (room.locked()) locked["LOCK"] = "1";
    json push{{"push", Push::RoomPropertyChanged},
              {"room", room.describe()},
              {"properties", properties(room)},
              {"locked", locked}};
    return makeFrame(push.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace roomserver
