#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/api/ApiSettings.h"
#include "server/api/PreRoom.h"
#include "server/api/Storage.h"
#include "server/api/UserRecord.h"

namespace api {

// The records inside "data". Every value is written as a JSON string, since the app reads every
// value through its text form. The password hash never leaves the server.
class AnswerRecords {
public:
    // What the full record tells beside the account's own row.
    struct AccountExtras {
        std::string parentName;              // the referrer's name, empty when none
        std::int64_t withdrawablePaise = 0;  // winnings not on hold
    };

    // LOGIN and SIGNUP: who signed in, and their session token.
    static nlohmann::json signedIn(const UserRecord& user, const std::string& sessionToken);
    // USER_INFO: the whole record, with the room server's address and key from the settings.
    static nlohmann::json fullUser(const UserRecord& user, const Storage::AppInfo& app, const ApiSettings& settings,
                                   const std::string& sessionToken, const std::string& pageToken,
                                   const AccountExtras& extras);
    // USER_INFO for an account that is switched off: only enough for the app to sign out.
    static nlohmann::json inactiveUser(const UserRecord& user);
    static nlohmann::json preRoom(const PreRoom& room);
    // 12345 paise as "123.45".
    static std::string rupees(std::int64_t paise);
};

}  // namespace api
