#pragma once
#include "engine/Http.h"

// The replay has no web API: a request is accepted and never answered, as over a network that has
// gone quiet, so no made-up answer or failure notice enters what the table shows.
class UnansweredHttp : public engine::Http {
public:
    engine::HttpHandle post(engine::HttpRequest, Completion) override { return ++last_; }
    engine::HttpHandle get(engine::HttpRequest, Completion) override { return ++last_; }
    void cancel(engine::HttpHandle) override {}
    void poll() override {}

private:
    engine::HttpHandle last_ = 0;
};
