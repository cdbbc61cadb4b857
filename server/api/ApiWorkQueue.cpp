#include "server/api/ApiWorkQueue.h"

#include <algorithm>
#include <utility>

namespace api {

ApiWorkQueue::ApiWorkQueue(int workers, std::size_t totalLimit, std::size_t perKeyLimit, std::size_t perKeyWorkers)
    : totalLimit_(totalLimit), perKeyLimit_(perKeyLimit), perKeyWorkers_(perKeyWorkers) {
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

std::deque<std::string>::iterator ApiWorkQueue::nextTurn() {
    return std::find_if(turns_.begin(), turns_.end(), [this](const std::string& key) {
        const auto found = running_.find(key);
        return found == running_.end() || found->second < perKeyWorkers_;
    });
}

ApiWorkQueue::Taken ApiWorkQueue::take() {
    std::unique_lock lock(mutex_);
    auto turn = turns_.end();
    ready_.wait(lock, [&] { return stopping_ || (turn = nextTurn()) != turns_.end(); });
    if (stopping_) return {};
    auto key = std::move(*turn);
    turns_.erase(turn);
    const auto found = waiting_.find(key);
    auto job = std::move(found->second.front());
    found->second.pop_front();
    --queued_;
    ++running_[key];
    // An address with more waiting goes to the back of the line; one with none leaves it.
    if (found->second.empty())
        waiting_.erase(found);
    else
        turns_.push_back(key);
    return {std::move(key), std::move(job)};
}

void ApiWorkQueue::finish(const std::string& key) {
    {
        const std::lock_guard lock(mutex_);
        const auto found = running_.find(key);
        if (--found->second == 0) running_.erase(found);
    }
    // The address may now have another worker, for a job another worker passed over.
    ready_.notify_one();
}

void ApiWorkQueue::work() {
    for (;;) {
        auto taken = take();
        if (!taken.job) return;
        taken.job();
        finish(taken.key);
    }
}

}  // namespace api
