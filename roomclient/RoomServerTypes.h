#pragma once
#include <map>
#include <string>
#include <vector>

namespace roomclient {

// Result codes shared by every answer of the room server and every callback of the client.
namespace ResultCode {
inline constexpr int Success = 0;
inline constexpr int AuthError = 1;         // bad or expired token, wrong application key, user mismatch
inline constexpr int NotFound = 2;          // no such room, or no such (or expired) session
inline constexpr int Full = 3;              // the room is full, or no matching room has a free seat
inline constexpr int BadRequest = 4;        // unreadable frame, unknown operation, bad argument
inline constexpr int WrongState = 5;        // e.g. chat without a joined room
inline constexpr int RateLimited = 6;       // too many requests from this connection
inline constexpr int TooLarge = 7;          // frame over the size limit; the server then closes
inline constexpr int Resumed = 8;           // connect: connected again with the old session
inline constexpr int Recoverable = 9;       // connect: the link broke, the session can be resumed
inline constexpr int ConnectionError = 10;  // connect: no connection could be made; start afresh
}  // namespace ResultCode

// Room properties travel as text; numbers are written in decimal.
using RoomProperties = std::map<std::string, std::string>;

struct RoomData {
    std::string id;
    std::string name;
    std::string owner;
    int maxUsers = 0;
};

// Answer to create, join, join-with-properties, subscribe and leave room.
struct RoomEvent {
    int result = 0;
    RoomData room;
};

struct LiveRoomInfoEvent {
    int result = 0;
    RoomData room;
    RoomProperties properties;
    std::vector<std::string> users;
};

struct AllRoomsEvent {
    int result = 0;
    std::vector<std::string> roomIds;
};

struct LobbyEvent {
    int result = 0;
};

struct ChatEvent {
    std::string sender;  // the authenticated user id, or "game" for the room's game logic
    std::string text;
    std::string roomId;
};

}  // namespace roomclient
