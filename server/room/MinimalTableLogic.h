#pragma once
#include "server/room/TableLogic.h"

namespace roomserver {

// The table logic until the full game runs: confirms a join with "ROOM_META" to the joining player and
// keeps the room alive with "CONNECTION". Player chat reaches only this logic; it is never relayed,
// because the app acts on any tagged text in its room and a relayed chat could pose as the server.
class MinimalTableLogic final : public TableLogic {
public:
    explicit MinimalTableLogic(std::int64_t keepAliveMillis) : keepAliveMillis_(keepAliveMillis) {}

    void onJoin(TableRoom& room, const std::string& userId, bool rejoin) override;
    void onLeave(TableRoom& room, const std::string& userId) override;
    void onChat(TableRoom& room, const std::string& userId, const std::string& text) override;
    void onTick(TableRoom& room, std::int64_t nowMillis) override;

private:
    std::int64_t keepAliveMillis_;
    std::int64_t lastKeepAlive_ = 0;
};

}  // namespace roomserver
