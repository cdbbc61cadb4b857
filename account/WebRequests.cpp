/*
 * Sends web API forms and reports each outcome to the caller's handlers. post() builds the
 * request, keeps its handle in the shared state and lets the completion end in networkError,
 * unreadable or answer, with completed run before the last two. The completion holds that state
 * only weakly, so replacing or destroying it silences answers still on their way.
 */
#include "account/WebRequests.h"

#include <exception>

#include "account/SessionTokenStore.h"
#include "account/WebSettings.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

using engine::Debug;

namespace {

std::string tagOf(const WebForm& form) {
    for (const auto& [name, value] : form)
        if (name == "TAG") return value;
    // Used only as a label in log lines.
    return "request";
}

// Runs one step of the answer's handling; a failure ends that answer only.
template <class F>
bool guarded(const std::string& tag, F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        Debug::Log(tag + " answer not used: " + error.what());
    } catch (...) {
        Debug::Log(tag + " answer not used: unknown failure");
    }
    return false;
}

}  // namespace

WebRequests::WebRequests() : state_(std::make_shared<State>()) {}

WebRequests::~WebRequests() { cancelAll(); }

engine::HttpRequest WebRequests::request(const engine::Engine& engine, std::string url, WebForm form) {
    const WebSettings& settings = engine.service<WebSettings>();
    engine::HttpRequest out;
    out.url = std::move(url);
    out.fields = std::move(form);
    out.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    out.totalTimeoutSeconds = settings.totalTimeoutSeconds;
    const std::string token = SessionTokenStore::tokenIn(engine);
    // The token goes out only when the address equals ApiURL exactly; the same address with a
    // query added would be sent without it.
    if (!token.empty() && out.url == settings.ApiURL) out.headers.emplace_back("Authorization", "Bearer " + token);
    return out;
}

engine::HttpRequest WebRequests::apiRequest(const engine::Engine& engine, WebForm form) {
    return request(engine, engine.service<WebSettings>().ApiURL, std::move(form));
}

void WebRequests::post(engine::Engine& engine, WebForm form, Handlers handlers) {
    // Read before the form is moved into the request.
    const std::string tag = tagOf(form);
    std::weak_ptr<State> weak = state_;
    // Shared because the catch block below still needs the handlers after the completion has been
    // moved away.
    auto shared = std::make_shared<Handlers>(std::move(handlers));
    // The handle is only known once post() returns; a completion never runs before that.
    auto handle = std::make_shared<engine::HttpHandle>(0);
    auto done = [weak, shared, handle, tag](const engine::HttpResponse& response) {
        const auto state = weak.lock();
        if (!state) return;
        // Removed before the handlers run, so pending() called from one of them no longer counts
        // this request.
        state->handles.erase(*handle);
        if (!response.completed) {
            Debug::Log(tag + " failed: " + response.error);
            if (shared->networkError) guarded(tag, [&] { shared->networkError(response.error); });
            return;
        }
        // If completed throws, the body is not parsed and neither unreadable nor answer runs.
        if (shared->completed && !guarded(tag, [&] { shared->completed(); })) return;
        auto answer = WebAnswer::parse(response.body);
        if (!answer) {
            Debug::Log(tag + " answer is not a JSON object");
            if (shared->unreadable) guarded(tag, [&] { shared->unreadable(); });
            return;
        }
        // The status is recorded, not judged: a JSON object reaches the answer handler whatever
        // its code.
        answer->setHttpStatus(response.status);
        if (shared->answer) guarded(tag, [&] { shared->answer(*answer); });
    };
    try {
        engine_ = &engine;
        *handle = engine.http().post(apiRequest(engine, std::move(form)), std::move(done));
        state_->handles.insert(*handle);
    } catch (const std::exception& error) {
        Debug::Log(tag + " could not be sent: " + error.what());
        // On this path the handler runs before post() returns.
        if (shared->networkError) guarded(tag, [&] { shared->networkError(error.what()); });
    }
}

void WebRequests::cancelAll() {
    if (state_->handles.empty()) return;
    // Looping over a local set keeps the iteration valid even if the state's own set changes
    // meanwhile.
    auto handles = std::move(state_->handles);
    state_->handles.clear();
    if (engine_) {
        try {
            for (const auto handle : handles) engine_->http().cancel(handle);
        } catch (const std::exception&) {
            // Without an HTTP service there is nothing left to cancel.
        }
    }
    // Answers that slip through anyway find a fresh state and are dropped.
    state_ = std::make_shared<State>();
}

std::size_t WebRequests::pending() const { return state_->handles.size(); }
