/*
 * Keeps requests instead of sending them and delivers answers made up by the test. post() and
 * get() both store a Call through add(); respond() or fail() marks it answered and queues its
 * completion in ready_, and poll() runs that queue. An answer therefore does nothing in the app
 * until the next poll.
 */
#include "tests/support/RecordingHttp.h"

#include <stdexcept>

std::string RecordingHttp::Call::field(const std::string& name) const {
    for (const auto& [key, value] : request.fields)
        if (key == name) return value;
    return {};
}

std::vector<std::string> RecordingHttp::Call::fieldNames() const {
    std::vector<std::string> names;
    for (const auto& field : request.fields) names.push_back(field.first);
    return names;
}

engine::HttpHandle RecordingHttp::add(bool isPost, engine::HttpRequest request, Completion done) {
    // The stored handle and the returned one are the same number, since next_ is raised only on
    // return. Adding to the end of a deque leaves references from last() valid.
    calls_.push_back(Call{next_, isPost, std::move(request), std::move(done)});
    return next_++;
}

engine::HttpHandle RecordingHttp::post(engine::HttpRequest request, Completion done) {
    return add(true, std::move(request), std::move(done));
}

engine::HttpHandle RecordingHttp::get(engine::HttpRequest request, Completion done) {
    return add(false, std::move(request), std::move(done));
}

void RecordingHttp::cancel(engine::HttpHandle handle) {
    for (Call& call : calls_)
        if (call.handle == handle) call.cancelled = true;
}

void RecordingHttp::poll() {
    // The queue is moved out first, because a completion may lead to another answer being queued
    // while the loop runs. That answer waits for the next poll.
    auto batch = std::move(ready_);
    ready_.clear();
    for (auto& [done, response] : batch)
        if (done) done(response);
}

RecordingHttp::Call& RecordingHttp::last() {
    if (calls_.empty()) throw std::logic_error("no HTTP request was made");
    return calls_.back();
}

RecordingHttp::Call* RecordingHttp::lastWithTag(const std::string& tag) {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->field("TAG") == tag) return &*it;
    return nullptr;
}

std::size_t RecordingHttp::pendingCount() const {
    std::size_t n = 0;
    for (const Call& call : calls_) n += (!call.answered && !call.cancelled) ? 1 : 0;
    return n;
}

void RecordingHttp::respond(Call& call, long status, std::string body) {
    if (call.answered) throw std::logic_error("request answered twice: " + call.request.url);
    call.answered = true;
    // A cancelled call still counts as answered, but its completion is not queued.
    if (call.cancelled) return;
    engine::HttpResponse response;
    response.completed = true;
    response.status = status;
    response.body = std::move(body);
    ready_.emplace_back(call.done, std::move(response));
}

void RecordingHttp::fail(Call& call, std::string error) {
    call.answered = true;
    if (call.cancelled) return;
    engine::HttpResponse response;
    response.error = std::move(error);
    ready_.emplace_back(call.done, std::move(response));
}
