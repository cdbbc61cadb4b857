/*
 * Gives each request a token that stays in the shared open_ record until its completion runs or it
 * is cancelled. The completion handed to the inner client first clears that record, then runs the
 * caller's callback behind the guard.
 */
#include "engine/GuardedHttp.h"

#include <utility>

#include "engine/CallGuard.h"

namespace engine {

Http::Completion GuardedHttp::guarded(Completion done) {
    // An empty callback stays empty, so the test before the call in track() still works.
    if (!done) return done;
    return [done = std::move(done)](const HttpResponse& response) {
        CallGuard::run({.kind = "HTTP completion"}, [&] { done(response); });
    };
}

template <class Send>
HttpHandle GuardedHttp::track(Completion done, Send&& send) {
    const std::uint64_t token = open_->next++;
    // Entered before sending, because the client may complete inside send() and must find the
    // token to erase.
    open_->tokens.insert(token);
    Completion finished = [open = open_, token, done = guarded(std::move(done))](const HttpResponse& response) {
        open->tokens.erase(token);
        // The completion is built before the handle exists, so it finds its entry by token.
        std::erase_if(open->tokenOfHandle, [&](const auto& entry) { return entry.second == token; });
        if (done) done(response);
    };
    const HttpHandle handle = send(std::move(finished));
    // A client may complete at once (a refused address); then there is nothing left to cancel.
    if (open_->tokens.count(token)) open_->tokenOfHandle[handle] = token;
    return handle;
}

HttpHandle GuardedHttp::post(HttpRequest request, Completion done) {
    return track(std::move(done),
                 [&](Completion finished) { return inner_->post(std::move(request), std::move(finished)); });
}

HttpHandle GuardedHttp::get(HttpRequest request, Completion done) {
    return track(std::move(done),
                 [&](Completion finished) { return inner_->get(std::move(request), std::move(finished)); });
}

void GuardedHttp::cancel(HttpHandle handle) {
    inner_->cancel(handle);
    const auto it = open_->tokenOfHandle.find(handle);
    // A handle already completed or unknown has no entry, and the count stays as it is.
    if (it == open_->tokenOfHandle.end()) return;
    open_->tokens.erase(it->second);
    open_->tokenOfHandle.erase(it);
}

}  // namespace engine
