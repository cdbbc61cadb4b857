#pragma once
#include "server/api/HandlerTable.h"

namespace api {

// Accounts: LOGIN, FORM_VALIDATION, SIGNUP, USER_INFO, UPDATE_FCM, UPDATE_USER_STATUS, LOGOUT.
class AccountHandlers {
public:
    static void registerAll(HandlerTable& table);

    static ApiAnswer login(const HandlerContext& context);
    static ApiAnswer formValidation(const HandlerContext& context);
    static ApiAnswer signup(const HandlerContext& context);
    static ApiAnswer userInfo(const HandlerContext& context);
    static ApiAnswer updateFcm(const HandlerContext& context);
    static ApiAnswer updateUserStatus(const HandlerContext& context);
    // Ends the session of the token it came with; the app sends it when the player logs out.
    static ApiAnswer logout(const HandlerContext& context);
};

}  // namespace api
