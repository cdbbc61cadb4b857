#pragma once

// The kinds of the room server's unasked frames ({"push": kind, ...}).
namespace protocol::Push {
inline constexpr const char* Chat = "chat";
inline constexpr const char* RoomCreated = "roomCreated";
inline constexpr const char* UserJoinedRoom = "userJoinedRoom";
inline constexpr const char* UserLeftRoom = "userLeftRoom";
inline constexpr const char* UserJoinedLobby = "userJoinedLobby";
inline constexpr const char* UserLeftLobby = "userLeftLobby";
inline constexpr const char* RoomPropertyChanged = "roomPropertyChanged";
}  // namespace protocol::Push
