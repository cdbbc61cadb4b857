#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace roomserver {

// What a table's game logic may do with its room. Messages go out as room chat from the sender "game".
class TableRoom {
public:
    virtual ~TableRoom() = default;
    virtual const std::string& roomId() const = 0;
    virtual int maxUsers() const = 0;
    // The properties the creator wrote (without the server-kept "PLAYER" and "LOCK").
    virtual const std::map<std::string, std::string>& creatorProperties() const = 0;
    virtual std::vector<std::string> memberIds() const = 0;
    virtual void sendTo(const std::string& userId, const nlohmann::json& message) = 0;
    virtual void broadcast(const nlohmann::json& message) = 0;
    // Passes a member's chat on to every member, with the member's authenticated id as sender.
    virtual void relay(const std::string& senderId, const std::string& text) = 0;
    virtual void setLocked(bool locked) = 0;
};

}  // namespace roomserver
