/*
 * Holds the request names once, so the text the client writes into a request is the text it later
 * matches to pick the callback. Compare them with a std::string: == between two const char*
 * compares addresses, not characters.
 */
#pragma once

// The operation names of the room protocol's requests ({"id": n, "op": name, ...}).
namespace protocol::Operation {
// Connect and Resume open a connection; other requests are accepted by the client only after one
// is answered.
inline constexpr const char* Connect = "connect";
inline constexpr const char* Resume = "resume";
inline constexpr const char* Disconnect = "disconnect";
inline constexpr const char* JoinLobby = "joinLobby";
inline constexpr const char* LeaveLobby = "leaveLobby";
inline constexpr const char* SubscribeLobby = "subscribeLobby";
inline constexpr const char* UnsubscribeLobby = "unsubscribeLobby";
inline constexpr const char* GetAllRooms = "getAllRooms";
inline constexpr const char* GetLiveRoomInfo = "getLiveRoomInfo";
inline constexpr const char* CreateRoom = "createRoom";
inline constexpr const char* JoinRoom = "joinRoom";
inline constexpr const char* JoinRoomWithProperties = "joinRoomWithProperties";
inline constexpr const char* SubscribeRoom = "subscribeRoom";
inline constexpr const char* LeaveRoom = "leaveRoom";
inline constexpr const char* Chat = "chat";
}  // namespace protocol::Operation
