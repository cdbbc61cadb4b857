#include "engine/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/Debug.h"

namespace engine {

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    // One failing task must not lose the callbacks queued behind it.
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& error) {
            Debug::Log(std::string("queued task failed: ") + error.what());
        } catch (...) {
            Debug::Log("queued task failed");
        }
    }
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

}  // namespace engine
