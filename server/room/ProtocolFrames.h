#pragma once
#include "protocol/ResultCode.h"
#include "server/room/Peer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace roomserver {

class Room;

// The protocol's result codes, under the name the server's handlers use.
namespace Result = protocol::ResultCode;

// Builders of the protocol's own frames: answers to requests and the server's pushes.
class ProtocolFrames {
public:
    // {"id":id,"result":code,...body}; a missing id (unreadable request) is written as null.
    static Frame answer(std::optional<std::int64_t> id, int result, nlohmann::json body = nlohmann::json::object());
    static Frame error(std::optional<std::int64_t> id, int result, const std::string& why);
    static Frame chat(const std::string& roomId, const std::string& sender, const std::string& text);
    static Frame roomEvent(const char* push, const Room& room);
    static Frame userRoomEvent(const char* push, const Room& room, const std::string& userId);
    static Frame lobbyEvent(const char* push, const std::string& userId);
    static Frame propertyChanged(const Room& room);
    static nlohmann::json properties(const Room& room);
};

}  // namespace roomserver
