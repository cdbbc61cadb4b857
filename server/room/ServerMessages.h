#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace roomserver {

// Every message the table logic posts to a room is built here, so each tag carries exactly its fields
// with their wire types: text as JSON strings, integers and amounts as JSON numbers, flags as booleans.
class ServerMessages {
public:
    struct RoomMeta {
        std::string player;
        int gameType = 0;
        int verient = 0;
        int verientType = 0;
        int table = 0;
        int gameMode = 0;
        double price = 0;
        std::string room;
    };

    static nlohmann::json roomMeta(const RoomMeta& meta);
    static nlohmann::json connection();
    static nlohmann::json waitingForPlayer();
    static nlohmann::json playerWaiting(const std::string& roomMessage);
    static nlohmann::json newGameWaiting(const std::string& roomMessage);
    static nlohmann::json rearrangeSeat(const std::string& roomMessage);
    static nlohmann::json waitingForNextRound();
    static nlohmann::json gameState(int value);
    static nlohmann::json removePlayer(const std::string& player, const std::string& displayName);
    static nlohmann::json leaveTable(const std::string& player);
    static nlohmann::json leaveForCoin(const std::string& player);
    static nlohmann::json roomFull(const std::string& player);
    static nlohmann::json noOpponent();
    static nlohmann::json closeRoom();

private:
    static nlohmann::json tagged(const char* tag);
};

}  // namespace roomserver
