#pragma once
#include <string>

// Where the table's chat texts go: a service of the engine. The room-server link provides its connected
// client while it lives, tests a recording one. Sending without one provided throws, as an
// uninitialised client would.
class RoomChat {
public:
    virtual ~RoomChat() = default;
    virtual void sendChat(const std::string& text) = 0;
};
