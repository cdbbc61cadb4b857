#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace api {

// The threads that run the operations, away from the network threads, behind a bounded queue. Jobs are
// queued per client address and the workers take the addresses in turn, so one address flooding the server
// (32 connections logging in as fast as they can) waits behind itself, not in front of everyone else.
class ApiWorkQueue {
public:
    using Job = std::function<void()>;

    // totalLimit: jobs waiting in all; perKeyLimit: jobs waiting from one address.
    ApiWorkQueue(int workers, std::size_t totalLimit, std::size_t perKeyLimit);
    ~ApiWorkQueue();
    ApiWorkQueue(const ApiWorkQueue&) = delete;
    ApiWorkQueue& operator=(const ApiWorkQueue&) = delete;

    // Queues the job; false, and nothing queued, when the queue or the address's share of it is full.
    bool tryPost(const std::string& key, Job job);
    // Lets the running jobs finish, drops the waiting ones and joins the workers. Safe to call twice.
    void stop();

private:
    void work();
    // The next job in turn; empty once stopping.
    Job take();

    std::size_t totalLimit_;
    std::size_t perKeyLimit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::unordered_map<std::string, std::deque<Job>> waiting_;
    // The addresses with waiting jobs, in the order the workers serve them.
    std::deque<std::string> turns_;
    std::size_t queued_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace api
