#pragma once
#include "server/room/TableRoom.h"

#include <cstdint>
#include <string>

namespace roomserver {

// The game logic of one room. The room calls it on the server thread; userId is always the
// authenticated id of the connection, never a name a client wrote.
class TableLogic {
public:
    virtual ~TableLogic() = default;
    // rejoin: the user was already a member (a resumed player coming back to the table).
    virtual void onJoin(TableRoom& room, const std::string& userId, bool rejoin) = 0;
    virtual void onLeave(TableRoom& room, const std::string& userId) = 0;
    virtual void onChat(TableRoom& room, const std::string& userId, const std::string& text) = 0;
    virtual void onTick(TableRoom& room, std::int64_t nowMillis) = 0;
};

}  // namespace roomserver
