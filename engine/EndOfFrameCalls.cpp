#include "engine/EndOfFrameCalls.h"

#include <utility>

#include "engine/CallGuard.h"

namespace engine {

void EndOfFrameCalls::add(const void* owner, Call call) { queued_.push_back(Entry{owner, std::move(call)}); }

void EndOfFrameCalls::cancelAll(const void* owner) {
    if (!owner) return;
    std::erase_if(queued_, [&](const Entry& e) { return e.owner == owner; });
    // The running batch is being walked by index, so its entries are emptied rather than erased.
    for (Entry& e : running_)
        if (e.owner == owner) e.call = nullptr;
}

void EndOfFrameCalls::run() {
    running_ = std::move(queued_);
    queued_.clear();
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (!running_[i].call) continue;
        // Moved out first: the call may destroy its own owner, which empties its entry.
        Call call = std::move(running_[i].call);
        running_[i].call = nullptr;
        CallGuard::run({.kind = "end-of-frame call"}, call);
    }
    running_.clear();
}

}  // namespace engine
