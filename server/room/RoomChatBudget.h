#pragma once
#include <cstddef>
#include <cstdint>

namespace roomserver {

// A member's share of what its room's chat puts in the other members' send queues: a token bucket in
// bytes. A member over it has its chat refused until the bucket refills, so every member chatting at
// the limit still leaves each receiver's queue far from full.
class RoomChatBudget {
public:
    RoomChatBudget() = default;
    RoomChatBudget(double bytesPerSecond, double burstBytes, std::int64_t nowMillis);

    // Takes `bytes` from the bucket when they are there; false (and nothing taken) when not.
    bool take(std::size_t bytes, std::int64_t nowMillis);
    // The bucket would be full again by then: forgetting it changes nothing.
    bool refilledBy(std::int64_t nowMillis) const;
    // The first millisecond at which refilledBy holds.
    std::int64_t fullAtMillis() const;

private:
    double bytesPerSecond_ = 0;
    double burstBytes_ = 0;
    double available_ = 0;
    std::int64_t refilledAtMillis_ = 0;
};

}  // namespace roomserver
