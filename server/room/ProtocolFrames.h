#pragma once
#include "server/room/Peer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace roomserver {

class Room;

// Result codes of every answer; the client library uses the same numbers.
namespace Result {
inline constexpr int Success = 0;
inline constexpr int AuthError = 1;
inline constexpr int NotFound = 2;
inline constexpr int Full = 3;
inline constexpr int BadRequest = 4;
inline constexpr int WrongState = 5;
inline constexpr int RateLimited = 6;
inline constexpr int TooLarge = 7;
inline constexpr int Resumed = 8;
}  // namespace Result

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
