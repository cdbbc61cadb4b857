#pragma once
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Work handed from network threads to the main thread. The engine drains it at the start of every
// frame, in the order it was posted, so callbacks never race the components they touch.
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Safe from any thread.
    void post(Task task);
    // post() as a callable, for the clients that take "how to reach the main thread" as a function.
    std::function<void(Task)> poster() {
        return [this](Task task) { post(std::move(task)); };
    }
    // Called (on the posting thread) after each post, so a main loop asleep until the next event wakes
    // for the work; an empty call removes it. Held under the queue's lock, so it is never called after
    // being removed.
    void setWakeUp(std::function<void()> wakeUp);
    // Main thread only: runs everything posted before the call began; tasks posted meanwhile wait a frame.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
    std::function<void()> wakeUp_;
};

}  // namespace engine
