#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/CallGuard.h"

namespace engine {

namespace {
// Virtual time is summed from frame deltas; a call due at 1.0 must run in the frame that reaches 0.99999999.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

std::uint64_t Scheduler::add(const void* owner, std::string name, double due, double rate, Call call) {
    const std::uint64_t id = nextId_++;
    entries_.push_back(Entry{id, owner, std::move(name), due, rate, std::move(call)});
    return id;
}

std::uint64_t Scheduler::invoke(const void* owner, std::string name, double delaySeconds, Call call) {
    return add(owner, std::move(name), now_ + std::max(0.0, delaySeconds), 0, std::move(call));
}

std::uint64_t Scheduler::invokeRepeating(const void* owner, std::string name, double delaySeconds, double rateSeconds,
                                         Call call) {
    return add(owner, std::move(name), now_ + std::max(0.0, delaySeconds), rateSeconds, std::move(call));
}

void Scheduler::cancel(const void* owner, std::string_view name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void Scheduler::cancelAll(const void* owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

void Scheduler::cancelId(std::uint64_t id) {
    std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
}

bool Scheduler::isInvoking(const void* owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

double Scheduler::earliestDue() const {
    double earliest = std::numeric_limits<double>::infinity();
    for (const Entry& e : entries_) earliest = std::min(earliest, e.due);
    return earliest;
}

Scheduler::Entry* Scheduler::nextDue() {
    Entry* best = nullptr;
    for (Entry& e : entries_) {
        if (e.due > now_ + kTimeEpsilon) continue;
        if (!best || e.due < best->due || (e.due == best->due && e.id < best->id)) best = &e;
    }
    return best;
}

void Scheduler::runDue() {
    // A call that throws is abandoned alone: a repeating one stays scheduled for its next turn.
    while (Entry* entry = nextDue()) {
        const std::uint64_t id = entry->id;
        if (entry->rate <= 0) {
            // Taken out before it runs: the call may schedule or cancel others.
            Call call = std::move(entry->call);
            const std::string name = std::move(entry->name);
            cancelId(id);
            CallGuard::run({.kind = "delayed call", .name = name}, call);
            continue;
        }
        entry->due += entry->rate;
        // A copy runs, so the call may cancel itself or add others safely.
        Call call = entry->call;
        const std::string name = entry->name;
        CallGuard::run({.kind = "repeating call", .name = name}, call);
    }
}

}  // namespace engine
