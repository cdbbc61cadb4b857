#pragma once
#include <map>
#include <string>
#include <vector>

// What the room-server client reports about rooms, as the fan-out passes it on unchanged.
struct RoomDescription {
    std::string id;
    std::string name;
    std::string owner;
    int maxUsers = 0;
};

struct RoomResult {
    int result = 0;  // 0 = success
    RoomDescription room;
};

struct LiveRoomInfo {
    int result = 0;
    RoomDescription room;
    std::map<std::string, std::string> properties;
};

struct AllRoomsResult {
    int result = 0;
    std::vector<std::string> roomIds;
};
