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
// queued per client address and the workers take the addresses in turn, and one address may keep only so
// many workers busy at once: one address flooding the server (32 connections logging in as fast as they
// can, or signing up while someone else holds the database's write lock) waits behind itself and leaves
// workers to everyone else.
class ApiWorkQueue {
public:
    using Job = std::function<void()>;

    // totalLimit: jobs waiting in all; perKeyLimit: jobs waiting from one address; perKeyWorkers: workers
    // running jobs of one address at once.
    ApiWorkQueue(int workers, std::size_t totalLimit, std::size_t perKeyLimit, std::size_t perKeyWorkers);
    ~ApiWorkQueue();
    ApiWorkQueue(const ApiWorkQueue&) = delete;
    ApiWorkQueue& operator=(const ApiWorkQueue&) = delete;

    // Queues the job; false, and nothing queued, when the queue or the address's share of it is full.
    bool tryPost(const std::string& key, Job job);
    // Lets the running jobs finish, drops the waiting ones and joins the workers. Safe to call twice.
    void stop();

private:
    struct Taken {
        std::string key;
        Job job;
    };

    void work();
    // The next job in turn of an address below its share of the workers; an empty job once stopping.
    Taken take();
    void finish(const std::string& key);
    // The first address in turn that may have another worker; turns_.end() when none may.
    std::deque<std::string>::iterator nextTurn();

    std::size_t totalLimit_;
    std::size_t perKeyLimit_;
    std::size_t perKeyWorkers_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::unordered_map<std::string, std::deque<Job>> waiting_;
    // The addresses with waiting jobs, in the order the workers serve them.
    std::deque<std::string> turns_;
    // Jobs running per address.
    std::unordered_map<std::string, std::size_t> running_;
    std::size_t queued_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace api
