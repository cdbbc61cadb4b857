#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/api/ApiAppInfoCache.h"
#include "server/api/ApiProbeBudget.h"
#include "server/api/ApiSettings.h"
#include "server/api/HandlerTable.h"
#include "server/api/LoginThrottle.h"
#include "server/api/PageTable.h"
#include "server/api/PasswordHasher.h"
#include "server/api/Storage.h"

namespace api {

// One HTTP request as the service needs it, without the transport.
struct ApiRequest {
    std::string method;
    std::string target;
    std::string contentType;
    std::string authorization;
    std::string body;
    // The "X-Service-Key" header, with which the room server calls the operations only it may call.
    std::string serviceKey{};
    // The peer's IP address as the socket saw it (empty when not known), for limits per address.
    std::string clientAddress{};
};

struct ApiReply {
    int httpStatus = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    // Further headers of the answer (a page's Content-Security-Policy, say).
    std::vector<std::pair<std::string, std::string>> headers{};
};

// The web API without its sockets: the form is parsed, the TAG looked up, the session token and the
// named user checked, and the handler run. Refusals are answered with status 200 and a "FAILED"
// envelope, because the app reads the envelope; only transport faults (wrong path or method, an
// unreadable or oversized body) get an HTTP error status, still with an envelope.
// handle() is safe to call from several threads at once.
class ApiService {
public:
    static constexpr std::string_view kPath = "/api/index.php";
    using Clock = std::function<std::int64_t()>;

    ApiService(ApiSettings settings, Storage& storage, Clock clock = {});

    ApiReply handle(const ApiRequest& request) const;
    // The answer, when this request may be answered on the caller's thread without waiting for a worker:
    // an operation registered as a quick read (HandlerTable::Entry::quickRead) on a storage whose reads
    // wait for nothing. Nothing, and nothing done, for every other request: the caller hands it to handle().
    std::optional<ApiReply> answerAtOnce(const ApiRequest& request) const;
    // Whether the request is such a quick read, whatever the storage: on one whose reads wait (for
    // PostgreSQL, over the network) the transport runs it on workers of its own, so reads never wait
    // behind password hashing and writes.
    bool isQuickRead(const ApiRequest& request) const;
    // Whether answerAtOnce answers the quick reads (the storage's reads wait for nothing).
    bool answersQuickReadsAtOnce() const { return storage_.readsWaitForNothing(); }
    // The answer to a body over the size limit, for the transport to send.
    static ApiReply tooLarge();
    static ApiReply headerTooLarge();
    static ApiReply badHttp();
    // The answer when the server cannot take the request now (its queue is full, too many bodies are on
    // their way): 503 with Retry-After, for the transport to send.
    static ApiReply busy();
    // The largest body the transport reads for a request to this target with this Content-Type: the
    // upload limit for a multipart post to the API (a file may come with it), body_limit for the rest.
    // After parsing, only an operation that takes files may have used more than body_limit.
    std::size_t bodyLimitFor(std::string_view target, std::string_view contentType) const;
    // Compares in time that does not depend on where the texts differ, nor on how long they are.
    static bool serviceKeyMatches(std::string_view given, std::string_view expected);

    const ApiSettings& settings() const { return settings_; }
    // For registering more operations; only before the server starts answering.
    HandlerTable& handlers() { return handlers_; }
    PageTable& pages() { return pages_; }

private:
    // The caller a session token proves: signed, not expired, and naming a session still open.
    struct SessionCaller {
        std::int64_t userId = 0;
        std::string sessionId;
        std::int64_t endsAt = 0;
        bool confirmed = true;  // false: the handler confirms the session is open (endsAt unknown yet)
    };
    // With confirm false only the signature and expiry are checked, for a handler that confirms the session.
    std::optional<SessionCaller> sessionCaller(std::string_view token, std::int64_t now, bool confirm = true) const;
    ApiReply dispatch(const ApiRequest& request) const;
    // The parsed form of a quick read (HandlerTable::Entry::quickRead); nothing for any other request.
    std::optional<Form> quickReadForm(const ApiRequest& request) const;
    // The form posted to the API, parsed; the operation is looked up and run.
    ApiReply dispatchForm(const ApiRequest& request, const Form& form) const;
    // Runs the dispatch, turning refusals and failures into their answers.
    template <typename Dispatch>
    ApiReply guarded(Dispatch&& dispatch) const;
    ApiReply servePage(const PageTable::Page& page, const ApiRequest& request, std::string_view path) const;

    ApiSettings settings_;
    Storage& storage_;
    Clock clock_;
    PasswordHasher hasher_;
    HandlerTable handlers_;
    PageTable pages_;
    // Kept across requests; handle() is const, the limits change with every attempt.
    std::unique_ptr<LoginThrottle> loginThrottle_ = std::make_unique<LoginThrottle>();
    std::unique_ptr<ApiProbeBudget> probeBudget_ = std::make_unique<ApiProbeBudget>();
    // The app settings every USER_INFO announces, kept in memory (refreshed as ApiAppInfoCache says).
    std::unique_ptr<ApiAppInfoCache> appInfoCache_;
};

}  // namespace api
