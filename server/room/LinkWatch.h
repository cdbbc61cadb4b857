#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace roomserver {

class ServerConnection;

// Keeps the links of one event loop alive with one timer instead of one per connection. The links are
// spread over the steps of a round of a quarter of the idle timeout, one step's share checked at a time: a
// link silent for half the idle timeout is pinged, one silent for the whole of it (its ping unanswered) is
// cut. Links opened together land on different steps, so their pings never leave in one burst, and a link
// that keeps talking costs one look per round.
class LinkWatch {
public:
    LinkWatch(boost::asio::io_context& io, std::chrono::milliseconds idleTimeout);
    LinkWatch(const LinkWatch&) = delete;
    LinkWatch& operator=(const LinkWatch&) = delete;

    // On the watch's loop.
    void watch(const std::shared_ptr<ServerConnection>& connection);
    void start();
    void stop();

    static constexpr std::size_t kSteps = 64;

private:
    void schedule();
    void check(std::vector<std::weak_ptr<ServerConnection>>& step);

    boost::asio::steady_timer timer_;
    std::chrono::milliseconds idleTimeout_;
    std::chrono::nanoseconds stepLength_;
    std::chrono::steady_clock::time_point due_;
    std::vector<std::vector<std::weak_ptr<ServerConnection>>> steps_ =
        std::vector<std::vector<std::weak_ptr<ServerConnection>>>(kSteps);
    std::size_t nextStep_ = 0;
    std::size_t placed_ = 0;
    bool stopped_ = false;
};

}  // namespace roomserver
