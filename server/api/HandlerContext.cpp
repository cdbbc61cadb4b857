/*
 * Gives a handler its checked form fields, its caller's record and the tokens it answers with. The
 * session arrives through one of two setters: a confirmed one carries its end time, an unconfirmed
 * one must pass confirmSession before renewToken works. Token expiries are counted from the single
 * now_ of the request. Bad input raises Refusal, while a missing session or guard raises
 * std::logic_error.
 */
#include "server/api/HandlerContext.h"

#include <algorithm>
#include <utility>

#include "server/api/ApiAppInfoCache.h"
#include "server/api/ApiSessionStore.h"
#include "server/auth/SessionToken.h"

namespace api {

// The form, storage, settings and hasher are held by reference, so they must outlive the context.
HandlerContext::HandlerContext(const Form& form, std::int64_t callerId, Storage& storage, const ApiSettings& settings,
                               const PasswordHasher& hasher, std::int64_t now, std::string clientAddress)
    : form_(form),
      callerId_(callerId),
      storage_(storage),
      settings_(settings),
      hasher_(hasher),
      now_(now),
      clientAddress_(std::move(clientAddress)) {}

std::string HandlerContext::required(std::string_view name, std::size_t maxCharacters) const {
    auto value = optional(name, maxCharacters);
    if (value.empty()) throw Refusal("Please fill in the field \"" + std::string(name) + "\".");
    return value;
}

std::string HandlerContext::optional(std::string_view name, std::size_t maxCharacters) const {
    const auto value = form_.get(name);
    if (!value) return {};
    // The limit counts characters, not bytes: ten three-byte letters pass a limit of 10 with 30
    // bytes.
    if (characterCount(*value) > maxCharacters)
        throw Refusal("The field \"" + std::string(name) + "\" is too long (at most " + std::to_string(maxCharacters) +
                      " characters).");
    return std::string(*value);
}

UserRecord HandlerContext::activeCaller() const {
    auto user = storage_.findUserById(callerId_);
    if (!user) throw Refusal("This account does not exist.");
    if (!user->active) throw Refusal("Your account is inactive. Please contact support.");
    return *user;
}

void HandlerContext::setSession(std::string sessionId, std::int64_t endsAt) {
    sessionId_ = std::move(sessionId);
    sessionEndsAt_ = endsAt;
    sessionUnconfirmed_ = false;
}

void HandlerContext::setUnconfirmedSession(std::string sessionId) {
    sessionId_ = std::move(sessionId);
    // Without the flag, renewToken would take this 0 as the session's end and issue a token that
    // expires at 0.
    sessionEndsAt_ = 0;
    sessionUnconfirmed_ = true;
}

void HandlerContext::confirmSession(SqlSession& session) const {
    if (!sessionUnconfirmed_) return;
    const auto endsAt = ApiSessionStore::endOf(session, sessionId_, callerId_, now_);
    if (!endsAt) throw Refusal(kSessionEnded);
    // Stored only once the check has passed; the fields are mutable because handlers hold a const
    // context.
    sessionEndsAt_ = *endsAt;
    sessionUnconfirmed_ = false;
}

std::string HandlerContext::issueToken(std::int64_t userId) const {
    const auto session = ApiSessionStore(storage_).open(userId, now_, settings_.sessionMaxAgeSeconds);
    // With now 1000, a lifetime of 600 and a session ending at 1300, the token expires at 1300,
    // not 1600.
    const auto expiresAt = std::min(now_ + settings_.tokenLifetimeSeconds, session.endsAt);
    return SessionToken::issue(std::to_string(userId), expiresAt, settings_.tokenSecret, session.id);
}

std::string HandlerContext::renewToken() const {
    if (sessionId_.empty() || sessionUnconfirmed_) throw std::logic_error("renewToken needs the caller's open session");
    // Renewing leaves sessionEndsAt_ alone, so repeated renewals cannot outlast the session.
    const auto expiresAt = std::min(now_ + settings_.tokenLifetimeSeconds, sessionEndsAt_);
    return SessionToken::issue(std::to_string(callerId_), expiresAt, settings_.tokenSecret, sessionId_);
}

LoginThrottle& HandlerContext::loginThrottle() const {
    if (!guards_.logins) throw std::logic_error("no login throttle");
    return *guards_.logins;
}

ApiProbeBudget& HandlerContext::probeBudget() const {
    if (!guards_.probes) throw std::logic_error("no probe budget");
    return *guards_.probes;
}

std::string HandlerContext::issuePageToken(std::int64_t userId) const {
    // No session id goes in, and the session's end does not shorten the expiry.
    return SessionToken::issue(std::to_string(userId), now_ + kPageTokenSeconds,
                               pageTokenSecret(settings_.tokenSecret));
}

std::size_t HandlerContext::characterCount(std::string_view utf8) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped: a letter stored as C3 A9 counts
    // once, for C3.
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

Storage::AppInfo HandlerContext::appInfo(SqlSession& session) const {
    return guards_.appInfo ? guards_.appInfo->get(session, now_) : ApiAppInfoCache::read(session);
}

}  // namespace api
