#pragma once
#include "roomclient/RoomServerTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace roomclient::wire {

// Request bodies without their "id"; the client numbers them when it sends them.
nlohmann::json request(const std::string& op);
nlohmann::json connectRequest(const std::string& user, const std::string& auth, const std::string& appKey,
                              int allowanceSeconds);
nlohmann::json resumeRequest(std::int64_t session, const std::string& user, const std::string& auth,
                             const std::string& appKey, int allowanceSeconds);
nlohmann::json roomRequest(const std::string& op, const std::string& roomId);
nlohmann::json createRoomRequest(const std::string& name, const std::string& owner, int maxUsers,
                                 const RoomProperties& properties);
nlohmann::json joinWithPropertiesRequest(const RoomProperties& properties);
nlohmann::json chatRequest(const std::string& text);

// Tolerant readers of the server's frames: a missing or mistyped field reads as empty.
std::string text(const nlohmann::json& frame, const char* key);
std::vector<std::string> stringList(const nlohmann::json& frame, const char* key);
RoomProperties properties(const nlohmann::json& frame, const char* key);
// The "room" object of a frame; fallbackId fills the id when the server sent none (a failed join).
RoomData roomData(const nlohmann::json& frame, const std::string& fallbackId);

}  // namespace roomclient::wire
