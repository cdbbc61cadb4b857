#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EchoSession;

// A room of the bare fan-out yardstick: the same traffic as a load-test room of the room server (a
// message to every member each interval, stamped with the millisecond it was due, and each member's frame
// relayed to all members with an answer to the sender) and nothing else, so the room server's CPU can be
// set against the bare cost of its writes.
class FanoutGroup : public std::enable_shared_from_this<FanoutGroup> {
public:
    FanoutGroup(boost::asio::io_context& io, std::string name, std::chrono::milliseconds every,
                std::chrono::milliseconds phase);

    void join(std::weak_ptr<EchoSession> member);
    void leave(const EchoSession* member);
    // Passes `frame`'s "text" on to every member and answers its "id" to the sender.
    void relay(EchoSession& sender, std::string_view frame);

private:
    void schedule();
    void broadcast();
    void toAll(const std::shared_ptr<const std::string>& frame);

    boost::asio::steady_timer timer_;
    std::string name_;
    std::chrono::milliseconds every_;
    std::int64_t dueMillis_;  // wall clock, Unix epoch
    std::vector<std::weak_ptr<EchoSession>> members_;
    bool ticking_ = false;
};
