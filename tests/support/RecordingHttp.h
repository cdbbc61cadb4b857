#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/Http.h"

// Records every request; a test answers them with respond() or fail(). Completions run during the
// next frame's poll, as the real client's do.
class RecordingHttp : public engine::Http {
public:
    struct Call {
        engine::HttpHandle handle;
        bool isPost;
        engine::HttpRequest request;
        Completion done;
        bool answered = false;
        bool cancelled = false;

        // The value of a form field, or empty text.
        std::string field(const std::string& name) const;
        // The field names in the order they were added.
        std::vector<std::string> fieldNames() const;
    };

    engine::HttpHandle post(engine::HttpRequest request, Completion done) override;
    engine::HttpHandle get(engine::HttpRequest request, Completion done) override;
    void cancel(engine::HttpHandle handle) override;
    void poll() override;

    const std::deque<Call>& calls() const { return calls_; }
    Call& last();
    // The latest request whose "TAG" field is this.
    Call* lastWithTag(const std::string& tag);
    std::size_t pendingCount() const;

    void respond(Call& call, long status, std::string body);
    void respondLast(std::string body, long status = 200) { respond(last(), status, std::move(body)); }
    void fail(Call& call, std::string error);

private:
    engine::HttpHandle add(bool isPost, engine::HttpRequest request, Completion done);

    std::deque<Call> calls_;
    std::vector<std::pair<Completion, engine::HttpResponse>> ready_;
    engine::HttpHandle next_ = 1;
};
