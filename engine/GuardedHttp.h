#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "engine/Http.h"

namespace engine {

// Wraps the HTTP service the engine was given so that every completion runs behind the engine's guard on
// its own: a completion that throws is logged and the completions behind it in the same poll still run,
// whichever client delivers them. It also counts the requests still on their way, because a client polled
// from the frame loop only delivers while frames run.
class GuardedHttp final : public Http {
public:
    explicit GuardedHttp(std::unique_ptr<Http> inner) : inner_(std::move(inner)) {}

    HttpHandle post(HttpRequest request, Completion done) override;
    HttpHandle get(HttpRequest request, Completion done) override;
    void cancel(HttpHandle handle) override;
    void poll() override { inner_->poll(); }

    // Requests sent whose completion has not run and that were not cancelled.
    std::size_t inFlight() const { return open_->tokens.size(); }

private:
    struct Open {
        std::set<std::uint64_t> tokens;
        std::map<HttpHandle, std::uint64_t> tokenOfHandle;
        std::uint64_t next = 1;
    };
    template <class Send>
    HttpHandle track(Completion done, Send&& send);
    static Completion guarded(Completion done);

    std::unique_ptr<Http> inner_;
    // Shared with the completions, which may outlive this wrapper inside the client.
    std::shared_ptr<Open> open_ = std::make_shared<Open>();
};

}  // namespace engine
