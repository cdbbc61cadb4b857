#pragma once
#include "server/api/HandlerTable.h"

namespace api {

// Money at the cash tables, called by the room server alone (with its service key): ROOM_BALANCE,
// ROOM_RESERVE, ROOM_SETTLE, and ROOM_RECORD for a deal whose money moves with its game (or none at
// all). Amounts are integer paise, written as decimal text.
class RoomHandlers {
public:
    static void registerAll(HandlerTable& table);

    static ApiAnswer balance(const HandlerContext& context);
    static ApiAnswer reserve(const HandlerContext& context);
    static ApiAnswer settle(const HandlerContext& context);
    static ApiAnswer record(const HandlerContext& context);
};

}  // namespace api
