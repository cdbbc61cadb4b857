#pragma once
#include "server/api/HandlerTable.h"

namespace api {

// TABLE_INFO: the score board of the newest game the caller played at a table, one entry per round.
class TableInfoHandlers {
public:
    static void registerAll(HandlerTable& table);

    static ApiAnswer tableInfo(const HandlerContext& context);
    // Whether a text is a table or deal id as the room server writes them: 1 to 64 letters, digits and - _ . :
    static bool isRoomId(std::string_view id);
};

}  // namespace api
