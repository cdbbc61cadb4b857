/*
 * Passes requests to the inner client, with each completion wrapped to run through CallGuard.
 */
#include "engine/GuardedHttp.h"

#include <utility>

#include "engine/CallGuard.h"

namespace engine {

Http::Completion GuardedHttp::guarded(Completion done) {
    // An empty completion stays empty; wrapped, it would look callable and then throw when run.
    if (!done) return done;
    return [done = std::move(done)](const HttpResponse& response) {
        CallGuard::run({.kind = "HTTP completion"}, [&] { done(response); });
    };
}

HttpHandle GuardedHttp::post(HttpRequest request, Completion done) {
    return inner_->post(std::move(request), guarded(std::move(done)));
}

HttpHandle GuardedHttp::get(HttpRequest request, Completion done) {
    return inner_->get(std::move(request), guarded(std::move(done)));
}

}  // namespace engine
