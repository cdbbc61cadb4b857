#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace api {

// What the open connections may take of the server at once: how many there are (in all and from one
// address) and how many bytes of request bodies are being read or wait for a worker. Without these, one
// client holding hundreds of almost complete 1 MiB bodies grows the server by hundreds of megabytes.
// Safe to use from several threads at once.
class ApiConnectionLimits {
public:
    ApiConnectionLimits(std::size_t maxConnections, std::size_t maxPerAddress, std::size_t bodyBytes);

    // The key connections are counted under: the IPv4 address, or the /64 network of an IPv6 one (what
    // one subscriber usually gets).
    static std::string addressKey(const std::string& address);

    // Counts a new connection from this key; false, and nothing counted, when a limit is reached.
    bool admit(const std::string& key);
    void leave(const std::string& key);
    // Sets aside room for a body of this many bytes; false when the bodies in flight would pass the limit.
    bool reserveBody(std::size_t bytes);
    void releaseBody(std::size_t bytes);

    std::size_t openConnections() const;

private:
    const std::size_t maxConnections_;
    const std::size_t maxPerAddress_;
    const std::size_t bodyBytes_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> perAddress_;
    std::size_t open_ = 0;
    std::atomic<std::size_t> bodiesInFlight_{0};
};

}  // namespace api
