#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "server/api/ApiSettings.h"
#include "server/api/Form.h"
#include "server/api/PasswordHasher.h"
#include "server/api/Storage.h"

namespace api {

class ApiAppInfoCache;
class ApiProbeBudget;
class LoginThrottle;

// What one operation's handler works with: the posted form, the caller the session token proved
// (0 for public operations), the storage and the server's settings.
class HandlerContext {
public:
    // Thrown by a handler (or the field readers) to refuse the request with this message;
    // nothing has been written when it is thrown.
    class Refusal : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    HandlerContext(const Form& form, std::int64_t callerId, Storage& storage, const ApiSettings& settings,
                   const PasswordHasher& hasher, std::int64_t now, std::string clientAddress = {});

    // The limits the service keeps across requests (attempts by account and address).
    struct Guards {
        LoginThrottle* logins = nullptr;
        ApiProbeBudget* probes = nullptr;
        ApiAppInfoCache* appInfo = nullptr;
    };
    void setGuards(Guards guards) { guards_ = guards; }
    // The caller's open session, which the session token named.
    void setSession(std::string sessionId, std::int64_t endsAt);
    // The session the token names, which the handler confirms is open (HandlerTable::Entry::confirmsSession).
    void setUnconfirmedSession(std::string sessionId);
    // Inside the handler's transaction: refuses, as the service would have, a session that has ended. Does
    // nothing for a session the service confirmed already.
    void confirmSession(SqlSession& session) const;

    const Form& form() const { return form_; }
    std::int64_t callerId() const { return callerId_; }
    Storage& storage() const { return storage_; }
    const ApiSettings& settings() const { return settings_; }
    const PasswordHasher& hasher() const { return hasher_; }
    std::int64_t now() const { return now_; }
    // The caller's IP address (empty when the transport does not know it).
    const std::string& clientAddress() const { return clientAddress_; }

    // A required, non-empty field of at most maxCharacters characters.
    std::string required(std::string_view name, std::size_t maxCharacters) const;
    // A field that may be absent or empty (read as empty text), of at most maxCharacters characters.
    std::string optional(std::string_view name, std::size_t maxCharacters) const;
    // The caller's record; refuses a missing or inactive account.
    UserRecord activeCaller() const;
    // Opens a session of this user (a log-in) and answers its token, valid for the configured lifetime.
    std::string issueToken(std::int64_t userId) const;
    // A new token of the caller's session, valid for the configured lifetime but never past the session's end.
    std::string renewToken() const;
    const std::string& sessionId() const { return sessionId_; }
    // Throw std::logic_error when the service gave none.
    LoginThrottle& loginThrottle() const;
    ApiProbeBudget& probeBudget() const;
    // The app settings, from the service's copy in memory when it has one, else read through the session.
    Storage::AppInfo appInfo(SqlSession& session) const;
    // The token the account web pages get in their address: signed with a key of their own, so a
    // page address that leaks (browser history, a proxy log) cannot act as the user's session, and
    // short-lived.
    std::string issuePageToken(std::int64_t userId) const;
    static std::string pageTokenSecret(const std::string& tokenSecret) { return tokenSecret + "/account-pages"; }
    static constexpr std::int64_t kPageTokenSeconds = 3600;
    // The refusal of a token whose session has ended (or never was).
    static constexpr const char* kSessionEnded = "Your session is not valid or has expired. Please log in again.";

    static std::size_t characterCount(std::string_view utf8);

private:
    const Form& form_;
    std::int64_t callerId_;
    Storage& storage_;
    const ApiSettings& settings_;
    const PasswordHasher& hasher_;
    std::int64_t now_;
    std::string clientAddress_;
    Guards guards_{};
    std::string sessionId_;
    // Set by confirmSession when the handler confirms the session itself.
    mutable std::int64_t sessionEndsAt_ = 0;
    mutable bool sessionUnconfirmed_ = false;
};

}  // namespace api
