#pragma once
#include "protocol/ResultCode.h"

#include <map>
#include <string>
#include <vector>

namespace roomclient {

// The protocol's result codes, under the name the client's callers use.
namespace ResultCode = protocol::ResultCode;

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
