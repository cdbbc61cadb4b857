#pragma once
#include <map>
#include <string>

// Where the screens' room requests go (join a table by its id, find or create one, the lobby's room
// list): a service of the engine, which the room-server link provides while it lives. Answers come back
// through ListnerDelegate. Calling without one provided throws, as an uninitialised client would;
// callers catch and log.
class RoomOperations {
public:
    using Properties = std::map<std::string, std::string>;

    virtual ~RoomOperations() = default;
    virtual void getAllRooms() = 0;
    virtual void getLiveRoomInfo(const std::string& roomId) = 0;
    virtual void createRoom(const std::string& name, const std::string& owner, int maxUsers,
                            const Properties& properties) = 0;
    virtual void joinRoom(const std::string& roomId) = 0;
    virtual void joinRoomWithProperties(const Properties& properties) = 0;
    virtual void subscribeRoom(const std::string& roomId) = 0;
    virtual void leaveRoom(const std::string& roomId) = 0;
};
