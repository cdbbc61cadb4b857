/*
 * Keeps an attempt record per key and turns its count into a time until which the key is refused.
 * Callers ask waitSeconds first and report the attempt through count, the one method that adds
 * entries and sets blocks. The caller supplies the time in seconds, and one mutex guards the map.
 */
#include "server/api/ApiBackoffTable.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace api {

ApiBackoffTable::ApiBackoffTable(Rules rules) : rules_(rules) {}

bool ApiBackoffTable::stale(const Entry& entry, std::int64_t now) const {
    // A key still inside its block is not stale, however long it has been quiet, so neither the
    // reset in count nor the sweep ends a wait early.
    return entry.blockedUntil <= now && now - entry.lastAt >= rules_.forgetAfterSeconds;
}

std::int64_t ApiBackoffTable::waitSeconds(const std::string& key, std::int64_t now) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.blockedUntil <= now) return 0;
    return found->second.blockedUntil - now;
}

bool ApiBackoffTable::counted(const std::string& key, std::int64_t now) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    return found != entries_.end() && !stale(found->second, now);
}

void ApiBackoffTable::count(const std::string& key, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        // Room is made before the insert, because the eviction is arbitrary and could otherwise
        // take the new entry.
        makeRoom(now);
        found = entries_.emplace(key, Entry{}).first;
    }
    auto& entry = found->second;
    if (stale(entry, now)) entry = Entry{};
    ++entry.attempts;
    entry.lastAt = now;
    const int over = entry.attempts - rules_.freeAttempts;
    if (over <= 0) return;
    // With the default rules the sixth attempt waits 1 second, the ninth 1 << 3 = 8, and the
    // twelfth 64, cut to 60. The cap of 30 bounds the shift however many attempts pile up.
    const int doublings = std::min(over - 1, 30);
    const auto delay = std::min(rules_.firstDelaySeconds << doublings, rules_.maxDelaySeconds);
    entry.blockedUntil = std::max(entry.blockedUntil, now + delay);
}

void ApiBackoffTable::forget(const std::string& key) {
    std::lock_guard lock(mutex_);
    entries_.erase(key);
}

void ApiBackoffTable::makeRoom(std::int64_t now) {
    if (entries_.size() < rules_.maxKeys) return;
    // A full sweep at most once a second; between sweeps a full table gives up an arbitrary entry.
    if (now != lastSweep_) {
        lastSweep_ = now;
        std::erase_if(entries_, [&](const auto& item) { return stale(item.second, now); });
    }
    if (entries_.size() >= rules_.maxKeys) entries_.erase(entries_.begin());
}

std::string ApiBackoffTable::addressKey(std::string_view address) {
    const std::string text(address);
    std::array<unsigned char, 16> bytes{};
    // IPv4 text, and anything else that does not parse as IPv6, is its own key unchanged.
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return text;
    constexpr std::array<unsigned char, 12> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    char buffer[INET6_ADDRSTRLEN] = {};
    if (std::memcmp(bytes.data(), mapped.data(), mapped.size()) == 0) {
        inet_ntop(AF_INET, bytes.data() + 12, buffer, sizeof buffer);
        return buffer;
    }
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    inet_ntop(AF_INET6, bytes.data(), buffer, sizeof buffer);
    return std::string(buffer) + "/64";
}

}  // namespace api
