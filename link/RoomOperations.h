#pragma once
#include <map>
#include <stdexcept>
#include <string>

// Where the screens' room requests go (join a table by its id, find or create one, the lobby's room
// list): the room-server link installs its client here. Answers come back through ListnerDelegate.
// Calling without one installed throws, as an uninitialised client would; callers catch and log.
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

    static void install(RoomOperations* operations) { installed_ = operations; }
    static void uninstall(RoomOperations* operations) {
        if (installed_ == operations) installed_ = nullptr;
    }
    static RoomOperations& current() {
        if (!installed_) throw std::runtime_error("the room-server client is not initialised");
        return *installed_;
    }

private:
    static inline RoomOperations* installed_ = nullptr;
};
