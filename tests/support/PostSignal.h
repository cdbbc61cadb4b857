#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "engine/MainThreadQueue.h"
#include "roomclient/BeastRoomServerClient.h"

// Wakes a test's thread when the real room-server client posts work for the main thread, so a test
// against a real server waits for answers instead of sleeping.
class PostSignal {
public:
    roomclient::BeastRoomServerClient::Poster poster(engine::MainThreadQueue& queue) {
        return [this, &queue](std::function<void()> task) {
            queue.post(std::move(task));
            {
                std::lock_guard lock(mutex_);
                ++posted_;
            }
            wake_.notify_all();
        };
    }
    long count() {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    void waitForPost(long seen, std::chrono::steady_clock::time_point until) {
        std::unique_lock lock(mutex_);
        wake_.wait_until(lock, until, [&] { return posted_ != seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    long posted_ = 0;
};
