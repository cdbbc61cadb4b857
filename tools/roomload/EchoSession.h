#pragma once
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>

class FanoutGroup;

// One link of the bare yardstick: it echoes every frame back, or, once its first frame "J<name>" put it
// in a group, passes each frame on to the whole group as the room server relays chat. No protocol work
// beyond that, and the room server's socket options and timeouts.
class EchoSession : public std::enable_shared_from_this<EchoSession> {
public:
    using Frame = std::shared_ptr<const std::string>;
    // The group of a name, made on first use; empty for the plain echo.
    using GroupFinder = std::function<std::shared_ptr<FanoutGroup>(const std::string& name)>;

    EchoSession(boost::asio::ip::tcp::socket socket, GroupFinder findGroup, int number);

    // Pings a link that has sent nothing for half the idle timeout, as the room server does, unless told not to.
    void start(bool keepAlivePings);
    void send(Frame frame);
    const std::string& memberId() const { return memberId_; }

private:
    void read();
    void onFrame(std::string frame);
    void write();

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    std::deque<Frame> queue_;
    GroupFinder findGroup_;
    std::shared_ptr<FanoutGroup> group_;
    std::string memberId_;
};
