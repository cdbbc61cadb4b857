#pragma once
#include <string>

// Where the table's chat texts go: the room-server link installs its connected client here, tests a
// recording one. Sending without one installed throws, as an uninitialised client would.
class RoomChat {
public:
    virtual ~RoomChat() = default;
    virtual void sendChat(const std::string& text) = 0;

    static void install(RoomChat* chat) { installed_ = chat; }
    static void uninstall(RoomChat* chat) {
        if (installed_ == chat) installed_ = nullptr;
    }
    static RoomChat& current();

private:
    static inline RoomChat* installed_ = nullptr;
};
