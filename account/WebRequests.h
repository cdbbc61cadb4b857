#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "account/WebAnswer.h"
#include "account/WebForm.h"
#include "engine/Http.h"

namespace engine {
class Engine;
}

// The requests one screen component has in flight to the web API, and the common way they complete:
// a transport failure goes to networkError; a body that arrived (whatever its HTTP status) first
// reaches completed, then answer when it is a JSON envelope, or unreadable when it is not. A handler that throws (a number in the answer that does not parse) ends the handling of
// that answer there, with the failure logged.
//
// The owner cancels everything when it is hidden or destroyed (cancelAll in OnDisable, and the
// destructor): an answer for a screen that is gone is dropped without effect.
class WebRequests {
public:
    struct Handlers {
        std::function<void(const std::string& error)> networkError;
        std::function<void()> completed;
        std::function<void(const WebAnswer& answer)> answer;
        // A body that is not a JSON envelope; it is logged either way.
        std::function<void()> unreadable;
    };

    WebRequests();
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Posts the form through the engine's HTTP service to ApiURL of its web settings, with the session's
    // Authorization header and the time limits.
    void post(engine::Engine& engine, WebForm form, Handlers handlers);
    void cancelAll();
    std::size_t pending() const;

    // A request as the app sends it: the time limits of the engine's web settings, and the session token
    // of its store as a bearer credential when the address is our web API (never to another service).
    static engine::HttpRequest request(const engine::Engine& engine, std::string url, WebForm form);
    static engine::HttpRequest apiRequest(const engine::Engine& engine, WebForm form);

private:
    struct State {
        std::set<engine::HttpHandle> handles;
    };
    std::shared_ptr<State> state_;
    // The engine of the requests in flight, which cancelAll reaches.
    engine::Engine* engine_ = nullptr;
};
