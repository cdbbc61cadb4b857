/*
 * Collects tasks from other threads under a lock and runs them in batches behind the guard.
 */
#include "engine/MainThreadQueue.h"

#include "engine/CallGuard.h"

namespace engine {

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // Runs with the mutex held, so the wake-up must not call back into this queue: it would
    // deadlock.
    if (wakeUp_) wakeUp_();
}

void MainThreadQueue::setWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

void MainThreadQueue::drain() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping frees the lock before tasks run, so they may post.
        batch.swap(tasks_);
    }
    // One failing task must not lose the callbacks queued behind it.
    for (auto& task : batch) CallGuard::run({.kind = "queued task"}, task);
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

}  // namespace engine
