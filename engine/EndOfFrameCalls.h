#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// Calls for the end of the current frame, after updates, delayed calls, tweens and layouts, when the
// frame's positions are final. Each call has an owner (the component that asked, or none), and an owner
// going away cancels its calls, even those of the batch that is running right now.
class EndOfFrameCalls {
public:
    using Call = std::function<void()>;

    void add(const void* owner, Call call);
    void cancelAll(const void* owner);
    std::size_t pending() const { return queued_.size(); }

    // Runs the calls queued before it began, in the order they were queued, each on its own behind the
    // guard; calls queued meanwhile wait for the next frame.
    void run();

private:
    struct Entry {
        const void* owner;
        Call call;  // empty once cancelled
    };

    std::vector<Entry> queued_;
    std::vector<Entry> running_;
};

}  // namespace engine
