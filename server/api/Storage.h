#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/api/PreRoom.h"
#include "server/api/UserRecord.h"

namespace api {

// What the handlers need from the database, in their own terms, so a PostgreSQL backend can take
// SQLite's place behind the same calls. Every implementation binds values as parameters.
// Implementations are safe to call from several server threads at once.
class Storage {
public:
    struct NewUser {
        std::string name;
        std::string email;
        std::string mobile;
        std::string passwordHash;
        std::string referralCode;
        std::int64_t parentId = 0;
        std::int64_t createdAt = 0;
    };
    enum class CreateOutcome { Created, EmailTaken, MobileTaken, ReferralCodeTaken };
    struct CreateResult {
        CreateOutcome outcome = CreateOutcome::Created;
        std::int64_t id = 0;
    };
    // What every user refresh announces about the app itself.
    struct AppInfo {
        std::string appVersion;
        std::string appUrl;
        bool updatePopup = false;
    };

    virtual ~Storage() = default;

    virtual int schemaVersion() = 0;
    virtual std::optional<UserRecord> findUserById(std::int64_t id) = 0;
    // The login name is an e-mail address (any letter case) or a mobile number.
    virtual std::optional<UserRecord> findUserByLogin(const std::string& login) = 0;
    virtual bool emailTaken(const std::string& email) = 0;
    virtual bool mobileTaken(const std::string& mobile) = 0;
    virtual std::optional<std::int64_t> findUserIdByReferralCode(const std::string& code) = 0;
    virtual CreateResult createUser(const NewUser& user) = 0;
    virtual bool updatePasswordHash(std::int64_t id, const std::string& hash) = 0;
    virtual bool updateFcmToken(std::int64_t id, const std::string& token) = 0;
    virtual bool updateOnlineStatus(std::int64_t id, bool online, std::int64_t at) = 0;
    virtual bool setUserActive(std::int64_t id, bool active) = 0;
    virtual AppInfo appInfo() = 0;
    virtual void setAppSetting(const std::string& key, const std::string& value) = 0;
    virtual std::vector<PreRoom> preRooms() = 0;
};

}  // namespace api
