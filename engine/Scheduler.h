#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Delayed and repeating calls on the virtual clock, keyed by owner and name so that an owner can cancel
// one of them or all of them. Calls due in the same frame run in the order they fall due.
class Scheduler {
public:
    using Call = std::function<void()>;

    std::uint64_t invoke(const void* owner, std::string name, double delaySeconds, Call call);
    std::uint64_t invokeRepeating(const void* owner, std::string name, double delaySeconds, double rateSeconds,
                                  Call call);
    void cancel(const void* owner, std::string_view name);
    void cancelAll(const void* owner);
    void cancelId(std::uint64_t id);
    bool isInvoking(const void* owner, std::string_view name) const;
    std::size_t pending() const { return entries_.size(); }
    // When the next call falls due on the virtual clock; infinity when none is scheduled. The app sleeps
    // until then when nothing else asks for a frame.
    double earliestDue() const;

    void setNow(double now) { now_ = now; }
    double now() const { return now_; }
    // Runs every call due at or before the current time, repeating ones as often as they fell due.
    void runDue();

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        std::string name;
        double due;
        double rate;  // <= 0: runs once
        Call call;
    };
    std::uint64_t add(const void* owner, std::string name, double due, double rate, Call call);
    Entry* nextDue();

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    double now_ = 0;
};

}  // namespace engine
