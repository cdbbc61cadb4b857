/*
 * Holds two separate budgets: connection counts, in total and per key, under a mutex, and body
 * bytes in an atomic that needs no lock. Each successful admit needs one leave with the same key,
 * and each successful reserveBody one releaseBody of the same size, or the counts drift.
 */
#include "server/api/ApiConnectionLimits.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace api {

ApiConnectionLimits::ApiConnectionLimits(std::size_t maxConnections, std::size_t maxPerAddress, std::size_t bodyBytes)
    : maxConnections_(maxConnections), maxPerAddress_(maxPerAddress), bodyBytes_(bodyBytes) {}

std::string ApiConnectionLimits::addressKey(const std::string& address) {
    boost::system::error_code ec;
    const auto parsed = boost::asio::ip::make_address(address, ec);
    if (ec || parsed.is_v4()) return address;
    auto v6 = parsed.to_v6();
    if (v6.is_v4_mapped()) return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    for (std::size_t i = 8; i < bytes.size(); ++i) bytes[i] = 0;
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

bool ApiConnectionLimits::admit(const std::string& key) {
    const std::lock_guard lock(mutex_);
    if (open_ >= maxConnections_) return false;
    auto& fromKey = perAddress_[key];
    if (fromKey >= maxPerAddress_) return false;
    ++fromKey;
    ++open_;
    return true;
}

void ApiConnectionLimits::leave(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const auto found = perAddress_.find(key);
    if (found == perAddress_.end()) return;
    --open_;
    // Dropping a count that reaches zero keeps the map from growing with every address ever seen.
    if (--found->second == 0) perAddress_.erase(found);
}

bool ApiConnectionLimits::reserveBody(std::size_t bytes) {
    auto current = bodiesInFlight_.load();
    do {
        // Comparing with the room left avoids overflow in a sum: with a limit of 100 and 70 taken,
        // 30 fits and 31 does not. A failed exchange reloads current, so the check runs again.
        if (bytes > bodyBytes_ - std::min(current, bodyBytes_)) return false;
    } while (!bodiesInFlight_.compare_exchange_weak(current, current + bytes));
    return true;
}

void ApiConnectionLimits::releaseBody(std::size_t bytes) { bodiesInFlight_.fetch_sub(bytes); }

std::size_t ApiConnectionLimits::openConnections() const {
    const std::lock_guard lock(mutex_);
    return open_;
}

}  // namespace api
