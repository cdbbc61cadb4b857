#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "link/RoomChat.h"

// Keeps every chat text the client sent to its table; can be told to fail like a broken client.
class RecordingRoomChat : public RoomChat {
public:
    std::vector<std::string> sent;
    bool failing = false;

    void sendChat(const std::string& text) override {
        if (failing) throw std::runtime_error("room-server client is not connected");
        sent.push_back(text);
    }
};
