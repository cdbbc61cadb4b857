#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace api {

// Counts attempts by key (an account, an address) in memory and answers how long the next one must wait:
// the first freeAttempts are free, each one after them doubles the wait from firstDelaySeconds up to
// maxDelaySeconds, and a key quiet for forgetAfterSeconds starts afresh. The server never sleeps on it: an
// attempt inside its wait is refused at once, saying how long is left. At most maxKeys keys are kept (the
// oldest-looking ones give way), so made-up keys cannot fill the memory. Safe to use from several threads.
class ApiBackoffTable {
public:
    struct Rules {
        int freeAttempts = 5;
        std::int64_t firstDelaySeconds = 1;
        std::int64_t maxDelaySeconds = 60;
        std::int64_t forgetAfterSeconds = 15 * 60;
        std::size_t maxKeys = 100000;
    };

    explicit ApiBackoffTable(Rules rules);

    // Seconds until the key may try again; 0 when it may now.
    std::int64_t waitSeconds(const std::string& key, std::int64_t now) const;
    // Whether the key has attempts counted that are not forgotten yet.
    bool counted(const std::string& key, std::int64_t now) const;
    // Counts one attempt (a failure, a probe) of the key at now.
    void count(const std::string& key, std::int64_t now);
    void forget(const std::string& key);

    // The key of a caller's address: an IPv4 address as it is, an IPv6 one by its /64 network (one
    // subscriber's share), an IPv4 address mapped into IPv6 as the IPv4 address.
    static std::string addressKey(std::string_view address);

private:
    struct Entry {
        int attempts = 0;
        std::int64_t lastAt = 0;
        std::int64_t blockedUntil = 0;
    };
    bool stale(const Entry& entry, std::int64_t now) const;
    void makeRoom(std::int64_t now);

    Rules rules_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::int64_t lastSweep_ = 0;
};

}  // namespace api
