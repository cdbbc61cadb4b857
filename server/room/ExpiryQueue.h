#pragma once
#include <cstdint>
#include <optional>
#include <queue>
#include <string>
#include <vector>

namespace roomserver {

// What the room service forgets at a time of its own: a broken session past its recovery allowance, a room
// left empty past its lifetime, a chat budget full again, a user's misses past their window. Each is
// entered when its clock starts and looked at only when it falls due, so nothing walks every session and
// room to find the few that expired. An entry is a reminder, not a promise: when it falls due the service
// checks whether the thing still expires then (a session resumed, a room joined meanwhile) and, if it
// expires later, enters it again.
class ExpiryQueue {
public:
    enum class Kind { Session, Room, ChatBudget, Misses };
    struct Entry {
        std::int64_t dueMillis = 0;
        Kind kind = Kind::Session;
        std::int64_t number = 0;  // a session's id, a room's sequence
        std::string name;         // a room's id, a user's id
    };

    void add(Entry entry) { heap_.push(std::move(entry)); }
    // The earliest entry due at `nowMillis` or before, taken out; nothing when none is.
    std::optional<Entry> popDue(std::int64_t nowMillis) {
        if (heap_.empty() || heap_.top().dueMillis > nowMillis) return std::nullopt;
        Entry entry = heap_.top();
        heap_.pop();
        return entry;
    }
    std::size_t size() const { return heap_.size(); }

private:
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return a.dueMillis > b.dueMillis; }
    };
    std::priority_queue<Entry, std::vector<Entry>, Later> heap_;
};

}  // namespace roomserver
