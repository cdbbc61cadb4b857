#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "server/api/ApiAnswer.h"
#include "server/api/HandlerContext.h"

namespace api {

// The operations the server knows, by their "TAG". An entry says whether the caller must prove who
// they are with a session token and which form field names the user the operation acts for; the
// service checks both before the handler runs, so a handler never sees someone else's id.
class HandlerTable {
public:
    // Service: only the room server, which proves itself with the service key both servers are given.
    // Optional: public, but a valid session token, when sent, names the caller; the identity field, when
    // given, must be that caller (an operation with a signed-in form and a public one under one TAG).
    enum class Access { Public, User, Service, Optional };
    using Handler = std::function<ApiAnswer(const HandlerContext&)>;

    struct Entry {
        Access access = Access::Public;
        // The field naming the user; empty when the operation names none.
        std::string identityField;
        // When false the field may be left out or empty, and the token's user is meant.
        bool identityRequired = true;
        Handler run;
        // A signed-in operation that confirms the session is still open itself, inside its own read
        // transaction (HandlerContext::confirmSession), so the request reads the database once.
        bool confirmsSession = false;
        // A read that hashes nothing and writes nothing, which the transport may answer on its own thread
        // when the storage's reads wait for nothing (ApiService::answerAtOnce). When a field is named here
        // and the form gives it, the operation may write and takes its turn with the workers.
        bool quickRead = false;
        std::string writesWith{};
    };

    void add(std::string tag, Entry entry);
    const Entry* find(std::string_view tag) const;
    // Lets a registered operation take a body up to the upload limit (it carries a file); every other
    // operation is refused a body over body_limit.
    void allowLargeBody(std::string_view tag);
    bool takesLargeBody(std::string_view tag) const;

private:
    std::map<std::string, Entry, std::less<>> entries_;
    std::set<std::string, std::less<>> largeBodies_;
};

}  // namespace api
