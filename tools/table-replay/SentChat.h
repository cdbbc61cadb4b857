#pragma once
#include <string>
#include <vector>

#include "link/RoomChat.h"

// The replay's table room: keeps every chat text the app sends, for the replay to print.
class SentChat : public RoomChat {
public:
    std::vector<std::string> sent;
    void sendChat(const std::string& text) override { sent.push_back(text); }
};
