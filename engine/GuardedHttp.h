#pragma once
#include <memory>

#include "engine/Http.h"

namespace engine {

// Wraps the HTTP service the engine was given so that every completion runs behind the engine's guard on
// its own: a completion that throws is logged and the completions behind it in the same poll still run,
// whichever client delivers them.
class GuardedHttp final : public Http {
public:
    explicit GuardedHttp(std::unique_ptr<Http> inner) : inner_(std::move(inner)) {}

    HttpHandle post(HttpRequest request, Completion done) override;
    HttpHandle get(HttpRequest request, Completion done) override;
    void cancel(HttpHandle handle) override { inner_->cancel(handle); }
    void poll() override { inner_->poll(); }

private:
    static Completion guarded(Completion done);

    std::unique_ptr<Http> inner_;
};

}  // namespace engine
