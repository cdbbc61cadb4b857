#include "server/api/ApiWorkQueue.h"

#include <utility>

namespace api {

ApiWorkQueue::ApiWorkQueue(int workers, std::size_t totalLimit, std::size_t perKeyLimit)
    : totalLimit_(totalLimit), perKeyLimit_(perKeyLimit) {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ApiWorkQueue::~ApiWorkQueue() { stop(); }

bool ApiWorkQueue::tryPost(const std::string& key, Job job) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_ || queued_ >= totalLimit_) return false;
        auto& jobs = waiting_[key];
        if (jobs.size() >= perKeyLimit_) return false;
        if (jobs.empty()) turns_.push_back(key);
        jobs.push_back(std::move(job));
        ++queued_;
    }
    ready_.notify_one();
    return true;
}

void ApiWorkQueue::stop() {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_ && workers_.empty()) return;
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    const std::lock_guard lock(mutex_);
    waiting_.clear();
    turns_.clear();
    queued_ = 0;
}

ApiWorkQueue::Job ApiWorkQueue::take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
    if (stopping_) return {};
    const auto key = std::move(turns_.front());
    turns_.pop_front();
    const auto found = waiting_.find(key);
    auto job = std::move(found->second.front());
    found->second.pop_front();
    --queued_;
    // An address with more waiting goes to the back of the line; one with none leaves it.
    if (found->second.empty())
        waiting_.erase(found);
    else
        turns_.push_back(key);
    return job;
}

void ApiWorkQueue::work() {
    while (auto job = take()) job();
}

}  // namespace api
