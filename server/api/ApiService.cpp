/*
 * Turns one HTTP request into one reply. A target other than kPath goes to the page table; a post
 * to kPath is parsed into a form whose TAG picks an entry of the handler table, and that entry's
 * access rule decides which key or token is checked before its handler runs. handle() takes this
 * whole path, while the quick-read methods parse the form first to see whether the operation
 * qualifies. Requests share the tables, the storage and the guards, so registration has to be over
 * before the first one arrives.
 */
#include "server/api/ApiService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <iostream>

#include <sodium.h>

#include "server/api/AccountHandlers.h"
#include "server/api/AccountPages.h"
#include "server/api/ApiSessionStore.h"
#include "server/api/CouponHandlers.h"
#include "server/api/FormParser.h"
#include "server/api/InfoPages.h"
#include "server/api/KycDocumentPage.h"
#include "server/api/KycHandlers.h"
#include "server/api/LobbyHandlers.h"
#include "server/api/OtpHandlers.h"
#include "server/api/OutboxOtpSender.h"
#include "server/api/PasswordHandlers.h"
#include "server/api/PaymentPages.h"
#include "server/api/ProfileHandlers.h"
#include "server/api/ReferralHandlers.h"
#include "server/api/ReportHandlers.h"
#include "server/api/RoomHandlers.h"
#include "server/api/StorageError.h"
#include "server/api/TableInfoHandlers.h"
#include "server/api/TableOfferFile.h"
#include "server/api/VerificationPages.h"
#include "server/api/WithdrawalHandlers.h"
#include "server/auth/SessionToken.h"

namespace api {
namespace {

ApiReply reply(const ApiAnswer& answer, int httpStatus = 200) { return {httpStatus, answer.body()}; }

ApiReply refuse(std::string message, int httpStatus = 200) {
    return reply(ApiAnswer::fail(std::move(message)), httpStatus);
}

// The token of an "Authorization: Bearer <token>" header; empty when there is none.
std::string_view bearerToken(std::string_view header) {
    // The trailing space is part of the scheme, so "Bearer abc" yields "abc" and "Bearerabc"
    // yields nothing.
    constexpr std::string_view scheme = "bearer ";
    // Also keeps header[i] in range in the loop below; a bare "Bearer " has nothing behind the
    // scheme and counts as no token.
    if (header.size() <= scheme.size()) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(header[i])) != scheme[i]) return {};
    header.remove_prefix(scheme.size());
    while (!header.empty() && header.front() == ' ') header.remove_prefix(1);
    while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
    return header;
}

// A positive decimal user id, or 0.
std::int64_t parseUserId(std::string_view text) {
    std::int64_t id = 0;
    // Eighteen digits reach at most 999999999999999999, which fits an int64, so from_chars cannot
    // overflow and its result needs no check. Signs, blanks and letters give 0, as does "0"
    // itself; "042" gives 42.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

}  // namespace

// Members are initialized in the order the header declares them: settings_ has to come before
// hasher_, which reads its limits from the member because the parameter has been moved from. The
// storage is held by reference and must outlive the service. Without a clock, system time in
// seconds is used.
ApiService::ApiService(ApiSettings settings, Storage& storage, Clock clock)
    : settings_(std::move(settings)),
      storage_(storage),
      clock_(clock ? std::move(clock) : Clock([] { return static_cast<std::int64_t>(std::time(nullptr)); })),
      hasher_(settings_.passwordOpsLimit, settings_.passwordMemLimit),
      appInfoCache_(std::make_unique<ApiAppInfoCache>(storage)) {
    // Throws SettingsError before an operation is registered or the storage is seeded, also for
    // settings that were filled in without ApiSettings::load.
    settings_.validate();
    AccountHandlers::registerAll(handlers_);
    LobbyHandlers::registerAll(handlers_);
    RoomHandlers::registerAll(handlers_);
    TableInfoHandlers::registerAll(handlers_);
    ReportHandlers::registerAll(handlers_);
    // One sender is shared by the one-time-code and the password operations; the shared_ptr lets
    // both sets of handlers hold it.
    const auto otpSender = std::make_shared<OutboxOtpSender>(OutboxOtpSender::pathFor(settings_));
    OtpHandlers::registerAll(handlers_, otpSender);
    PasswordHandlers::registerAll(handlers_, otpSender);
    ProfileHandlers::registerAll(handlers_);
    KycHandlers::registerAll(handlers_);
    KycDocumentPage::registerAll(pages_);
    VerificationPages::registerAll(pages_);
    InfoPages::registerAll(pages_);
    WithdrawalHandlers::registerAll(handlers_);
    ReferralHandlers::registerAll(handlers_);
    AccountPages::registerAll(pages_);
    CouponHandlers::registerAll(handlers_);
    PaymentPages::registerAll(pages_);
    TableOfferFile::seedOnFirstStart(storage_, settings_);
}

bool ApiService::serviceKeyMatches(std::string_view given, std::string_view expected) {
    // Without this line an unset key would match a request that sends none, since two empty texts
    // have equal digests.
    if (expected.empty()) return false;
    // Digests of both sides have one length, so the comparison takes the same time whatever was sent.
    unsigned char givenDigest[crypto_generichash_BYTES];
    unsigned char expectedDigest[crypto_generichash_BYTES];
    crypto_generichash(givenDigest, sizeof givenDigest, reinterpret_cast<const unsigned char*>(given.data()),
                       given.size(), nullptr, 0);
    crypto_generichash(expectedDigest, sizeof expectedDigest, reinterpret_cast<const unsigned char*>(expected.data()),
                       expected.size(), nullptr, 0);
    // crypto_verify_32 reads exactly 32 bytes on each side, which is the size of
    // crypto_generichash_BYTES, and returns 0 when they are equal. Another digest size would need
    // another verify function.
    return crypto_verify_32(givenDigest, expectedDigest) == 0;
}

ApiReply ApiService::tooLarge() { return refuse("The request is too large.", 413); }

ApiReply ApiService::headerTooLarge() { return refuse("The request headers are too large.", 431); }

ApiReply ApiService::badHttp() { return refuse("The request is not valid HTTP.", 400); }

ApiReply ApiService::busy() {
    auto answer = refuse("The server is busy. Please try again in a moment.", 503);
    // Asks the client to wait one second before it tries again.
    answer.headers.emplace_back("Retry-After", "1");
    return answer;
}

// Works from the request line and headers alone, because the limit is needed before the body is
// read. The TAG is still unknown then, so any multipart post to kPath gets the larger limit, and
// dispatchForm() applies body_limit again once the operation is known.
std::size_t ApiService::bodyLimitFor(std::string_view target, std::string_view contentType) const {
    // The query does not count: "/api/index.php?x=1" is still the API. Without a '?', find gives
    // npos and substr keeps the whole target.
    if (target.substr(0, target.find('?')) != kPath) return settings_.bodyLimit;
    // Parameters are cut off first, so "Multipart/Form-Data; boundary=x" is compared as
    // "Multipart/Form-Data". The sizes are compared before std::equal, which would otherwise read
    // past the end of the shorter text.
    auto mediaType = contentType.substr(0, contentType.find(';'));
    while (!mediaType.empty() && (mediaType.front() == ' ' || mediaType.front() == '\t')) mediaType.remove_prefix(1);
    while (!mediaType.empty() && (mediaType.back() == ' ' || mediaType.back() == '\t')) mediaType.remove_suffix(1);
    constexpr std::string_view multipart = "multipart/form-data";
    const bool isMultipart = mediaType.size() == multipart.size() &&
                             std::equal(mediaType.begin(), mediaType.end(), multipart.begin(), [](char a, char b) {
                                 return std::tolower(static_cast<unsigned char>(a)) == b;
                             });
    // With an upload_limit set below body_limit, the maximum keeps a multipart post from getting
    // less room than a plain one.
    return isMultipart ? std::max(settings_.bodyLimit, settings_.uploadLimit) : settings_.bodyLimit;
}

template <typename Dispatch>
ApiReply ApiService::guarded(Dispatch&& dispatch) const {
    // The first matching catch wins, so the general std::exception has to stay last. A Refusal's
    // text is meant for the user and goes out with status 200; for the other two the details go to
    // the log and the client gets a fixed sentence.
    try {
        return dispatch();
    } catch (const HandlerContext::Refusal& refusal) {
        return refuse(refusal.what());
    } catch (const StorageError& error) {
        std::cerr << "rummy-api: storage error: " << error.what() << "\n";
        return refuse("The server is busy. Please try again.", 503);
    } catch (const std::exception& error) {
        std::cerr << "rummy-api: request failed: " << error.what() << "\n";
        return refuse("Something went wrong on the server. Please try again.", 500);
    }
}

ApiReply ApiService::handle(const ApiRequest& request) const {
    return guarded([&] { return dispatch(request); });
}

// Gives up with nullopt at the first doubt, be it the wrong method, path or size, an unreadable
// form or an unknown TAG, and never refuses by itself. The caller then sends the request through
// handle(), which finds the same problem and words the answer.
std::optional<Form> ApiService::quickReadForm(const ApiRequest& request) const {
    if (request.method != "POST") return std::nullopt;
    if (std::string_view(request.target).substr(0, request.target.find('?')) != kPath) return std::nullopt;
    if (request.body.size() > settings_.bodyLimit) return std::nullopt;
    Form form;
    try {
        form = FormParser::parse(request.contentType, request.body);
    } catch (const FormError&) {
        return std::nullopt;
    }
    const auto tag = form.get("TAG");
    const auto* entry = tag ? handlers_.find(*tag) : nullptr;
    if (!entry || !entry->quickRead) return std::nullopt;
    // Such an operation reads only as long as this field is absent or empty. Once it has a value
    // the request will write, so it must not run as a quick read.
    if (!entry->writesWith.empty()) {
        const auto given = form.get(entry->writesWith);
        if (given && !given->empty()) return std::nullopt;
    }
    return form;
}

// Parses the form only to answer the question and drops it; handle() parses the body again.
bool ApiService::isQuickRead(const ApiRequest& request) const { return quickReadForm(request).has_value(); }

std::optional<ApiReply> ApiService::answerAtOnce(const ApiRequest& request) const {
    // Asked first, so that no form is parsed in vain on a storage whose reads wait.
    if (!storage_.readsWaitForNothing()) return std::nullopt;
    const auto form = quickReadForm(request);
    if (!form) return std::nullopt;
    // The form is already parsed and known to be a quick read, so dispatch() is skipped; guarded()
    // still turns what the handler throws into a reply.
    return guarded([&] { return dispatchForm(request, *form); });
}

ApiReply ApiService::servePage(const PageTable::Page& page, const ApiRequest& request, std::string_view path) const {
    if (request.method != "GET" && request.method != "POST") return refuse("Open this page or post its form.", 405);
    Form query;
    Form form;
    try {
        // For "/page?a=1" the mark is at 5 and "a=1" is parsed; without a '?' the query stays
        // empty. A post may carry both a query and a form, and an unreadable one of either gives
        // 400.
        const auto mark = request.target.find('?');
        if (mark != std::string::npos)
            query = FormParser::parse("application/x-www-form-urlencoded", request.target.substr(mark + 1));
        if (request.method == "POST") form = FormParser::parse(request.contentType, request.body);
    } catch (const FormError& error) {
        return refuse(error.what(), 400);
    }
    // These copies are named locals so that they live until the page has returned.
    const std::string method = request.method;
    const std::string pagePath(path);
    const PageContext context{method, pagePath, query, form, storage_, settings_, hasher_, clock_()};
    return page(context);
}

// Splits pages from the API by the path without its query. Exceptions are left to guarded(),
// through which handle() calls this; only FormError is caught here, because it needs a 400.
ApiReply ApiService::dispatch(const ApiRequest& request) const {
    const auto path = std::string_view(request.target).substr(0, request.target.find('?'));
    if (path != kPath) {
        const auto* page = pages_.find(path);
        if (!page) return refuse("Not found.", 404);
        return servePage(*page, request, path);
    }
    if (request.method != "POST") return refuse("Post the form to this address.", 405);

    Form form;
    try {
        form = FormParser::parse(request.contentType, request.body);
    } catch (const FormError& error) {
        return refuse(error.what(), 400);
    }
    return dispatchForm(request, form);
}

// Reached from dispatch() and from answerAtOnce(), so each check that must hold for both belongs
// here. The order matters: size, TAG, access, named user, and only then the handler.
ApiReply ApiService::dispatchForm(const ApiRequest& request, const Form& form) const {
    const auto tag = form.get("TAG");
    // The transport may have let a multipart body grow to upload_limit; only now does the TAG tell
    // whether the operation may use that. Without a TAG, a body over body_limit is refused as too
    // large.
    if (request.body.size() > settings_.bodyLimit && !(tag && handlers_.takesLargeBody(*tag))) return tooLarge();
    if (!tag || tag->empty()) return refuse("Please fill in the field \"TAG\".");
    const auto* entry = handlers_.find(*tag);
    if (!entry) return refuse("Unknown operation.");

    // Read once, so the session check and the handler judge expiry by the same second.
    const auto now = clock_();
    std::int64_t callerId = 0;
    std::optional<SessionCaller> session;
    if (entry->access == HandlerTable::Access::Service) {
        // Gives an unset key its own message; serviceKeyMatches() would refuse it anyway.
        if (settings_.serviceKey.empty()) return refuse("The room service is not enabled on this server.", 403);
        if (!serviceKeyMatches(request.serviceKey, settings_.serviceKey))
            return refuse("Only the room server may call this operation.", 403);
    }
    if (entry->access == HandlerTable::Access::User) {
        const auto token = bearerToken(request.authorization);
        if (token.empty()) return refuse("Please log in first.");
        // An entry that confirms the session itself gets confirm = false, which saves a storage
        // lookup here. Its handler then has to check that the session is still open.
        session = sessionCaller(token, now, !entry->confirmsSession);
        if (!session) return refuse(HandlerContext::kSessionEnded);
        callerId = session->userId;
        if (!entry->identityField.empty()) {
            const auto named = form.get(entry->identityField);
            const bool absent = !named || named->empty();
            if (absent && entry->identityRequired)
                return refuse("Please fill in the field \"" + entry->identityField + "\".");
            // Text that is no id parses to 0, which never equals callerId because sessionCaller()
            // accepts no id 0. For caller 42, "42" passes while "43" and "42x" are refused.
            if (!absent && parseUserId(*named) != callerId) return refuse("You can only act for your own account.");
        }
    }
    if (entry->access == HandlerTable::Access::Optional) {
        // A token that does not verify leaves the caller public, so a stale one the app still holds does
        // not break the public form; naming a user needs that user's valid token.
        const auto token = bearerToken(request.authorization);
        if (!token.empty()) session = sessionCaller(token, now);
        // Stays 0 without a valid session, which is how the handler sees a public caller.
        if (session) callerId = session->userId;
        const auto named = entry->identityField.empty() ? std::nullopt : form.get(entry->identityField);
        if (named && !named->empty()) {
            if (callerId == 0)
                return refuse(token.empty() ? "Please log in first."
                                            : "Your session is not valid or has expired. Please log in again.");
            if (parseUserId(*named) != callerId) return refuse("You can only act for your own account.");
        }
    }
    HandlerContext context(form, callerId, storage_, settings_, hasher_, now, request.clientAddress);
    // The service keeps ownership of the guards and lends plain pointers, so counts made in one
    // request are still there in the next.
    context.setGuards({loginThrottle_.get(), probeBudget_.get(), appInfoCache_.get()});
    // At most one of these two calls is made. A public or service caller gets neither, and an
    // unconfirmed session is passed without an end time, since it has not been looked up.
    if (session && session->confirmed) context.setSession(session->sessionId, session->endsAt);
    if (session && !session->confirmed) context.setUnconfirmedSession(session->sessionId);
    return reply(entry->run(context));
}

// Checks the token's own claims first and asks the storage last, so a forged or expired token
// costs no transaction.
std::optional<ApiService::SessionCaller> ApiService::sessionCaller(std::string_view token, std::int64_t now,
                                                                   bool confirm) const {
    const auto claims = SessionToken::verify(token, settings_.tokenSecret, now);
    // A token that names no session was not issued for signing in (or came before sessions could end).
    if (!claims || claims->sessionId.empty()) return std::nullopt;
    const auto userId = parseUserId(claims->userId);
    if (userId == 0) return std::nullopt;
    // The end of 0 and the false flag mark a session whose row has not been read yet.
    if (!confirm) return SessionCaller{userId, claims->sessionId, 0, false};
    // The lookup matches session and user together, so a session that was ended or belongs to
    // someone else gives nothing although the signature is good.
    const auto endsAt = ApiSessionStore(storage_).endOf(claims->sessionId, userId, now);
    if (!endsAt) return std::nullopt;
    return SessionCaller{userId, claims->sessionId, *endsAt};
}

}  // namespace api
