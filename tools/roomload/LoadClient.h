#pragma once
#include "tools/roomload/LatencyHistogram.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// What one load thread's connections record into; only that thread touches it.
struct LoadThreadStats {
    LatencyHistogram broadcast;  // the moment the room's tick was due (server's wall clock) -> delivery
    LatencyHistogram chat;       // member's send -> delivery to each member (this process's steady clock)
    LatencyHistogram echo;       // round trip through the echo server (steady clock)
    LatencyHistogram timeTick;   // a turn's "TIME" against its first one and the table's second
    std::uint64_t moves = 0;     // draws, discards, shows and drops seen at the tables
    std::uint64_t timeTicks = 0;
    std::uint64_t framesIn = 0;
    std::uint64_t errors = 0;
};

// One WebSocket connection of the load generator.
class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    using Answer = std::function<void(int result, const std::string& frame)>;

    LoadClient(boost::asio::io_context& io, LoadThreadStats& stats, const std::atomic<bool>& measuring);

    // Connects and completes the WebSocket handshake; done(false) on any failure.
    void open(unsigned short port, std::function<void(bool)> done);
    // Sends one request and hands its answer over; one request in flight at a time during set-up.
    void request(const std::string& frame, Answer answer);
    void sendChatStamp();
    void sendEchoStamp();
    // The fan-out yardstick's first frame: the group this connection belongs to.
    void joinFanoutGroup(std::size_t group) { write("J" + std::to_string(group)); }
    // Watches a rummy table: times its "TIME" ticks, one every `tableSecondNanos` of wall time.
    void watchTable(std::int64_t tableSecondNanos) { tableSecondNanos_ = tableSecondNanos; }

private:
    void read();
    void onFrame(const std::string& frame);
    void onTableFrame(std::string_view frame, std::int64_t now);
    void write(std::string frame);
    void writeNext();

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    LoadThreadStats& stats_;
    const std::atomic<bool>& measuring_;
    Answer pending_;
    std::int64_t nextId_ = 1000;
    std::int64_t tableSecondNanos_ = 0;
    std::string turnId_;
    std::int64_t turnFirstNanos_ = 0;
    std::int64_t turnFirstValue_ = 0;
};
