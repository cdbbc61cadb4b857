#pragma once
#include "server/api/HandlerTable.h"

namespace api {

// Before and around the lobby: LOCATION_ALERT and PRE_ROOMS, both open to anyone.
class LobbyHandlers {
public:
    static void registerAll(HandlerTable& table);

    static ApiAnswer locationAlert(const HandlerContext& context);
    static ApiAnswer preRooms(const HandlerContext& context);
};

}  // namespace api
