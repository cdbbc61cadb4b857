#pragma once
#include "server/api/HandlerTable.h"

namespace api {

// Referrals: REFER_FRIEND_LIST (the friends who joined with the player's code) and UPDATE_PARENT_CODE (who
// referred the player, once).
class ReferralHandlers {
public:
    static void registerAll(HandlerTable& table);

    static ApiAnswer referFriendList(const HandlerContext& context);
    static ApiAnswer updateParentCode(const HandlerContext& context);
};

}  // namespace api
