// A bare Beast WebSocket echo server on one thread: the yardstick the room server's CPU is compared with.
// Same socket options and timeouts as the room server, no protocol work.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <iostream>
#include <memory>
#include <string>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// One connection, owned only by its pending handlers: each captures a shared_ptr to the session,
// so the object goes away once neither a read nor a write is outstanding. It therefore has to be
// created with std::make_shared before start() is called.
class EchoSession : public std::enable_shared_from_this<EchoSession> {
public:
    explicit EchoSession(tcp::socket socket) : ws_(std::move(socket)) {}

    void start() {
        beast::error_code ignored;
        // Sends small echoes at once instead of letting Nagle's algorithm hold them back, which
        // would show up as latency.
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        websocket::stream_base::timeout timeouts;
        timeouts.handshake_timeout = std::chrono::seconds(10);
        timeouts.idle_timeout = std::chrono::seconds(20);
        // Beast pings a quiet peer within the idle timeout, so a connection that merely has
        // nothing to say is not closed.
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.read_message_max(64 * 1024);
        ws_.text(true);
        ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->read();
        });
    }

private:
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            // Copied out because the next read fills buffer_ again while this echo may still be
            // waiting to be sent.
            self->queue_.push_back(beast::buffers_to_string(self->buffer_.data()));
            self->buffer_.consume(self->buffer_.size());
            // Beast allows one async_write at a time. A size of 1 means nothing was being sent; if
            // two more frames arrive during that write, they only queue up and write() takes them
            // in turn.
            if (self->queue_.size() == 1) self->write();
            self->read();
        });
    }

    void write() {
        // asio::buffer only points at the string, so the front entry stays queued until its write
        // completes. Pushing to the back of a deque does not move it.
        ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->queue_.pop_front();
            if (!self->queue_.empty()) self->write();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
};

void accept(tcp::acceptor& acceptor) {
    acceptor.async_accept([&acceptor](beast::error_code ec, tcp::socket socket) {
        if (!ec) std::make_shared<EchoSession>(std::move(socket))->start();
        // Listens again after a failed accept as well, so one bad connection does not end the
        // server.
        accept(acceptor);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string argument = argc > 1 ? argv[1] : "0";
    if (argument == "--help" || argument == "-h") {
        std::cout << "usage: rummy-room-echo [PORT]\n"
                     "\n"
                     "A bare WebSocket echo server on 127.0.0.1, one thread: the yardstick rummy-roomload's echo load\n"
                     "compares the room server with. PORT 0 or none picks a free one; it prints \"listening on\n"
                     "127.0.0.1:PORT\" and runs until it is stopped.\n"
                     "  --help, -h  print this and exit\n";
        return 0;
    }
    // Stays -1 when the text is no number or has a tail, as in "80x", which the range check below
    // turns into the usage error.
    int port = -1;
    try {
        std::size_t used = 0;
        port = std::stoi(argument, &used);
        if (used != argument.size()) port = -1;
    } catch (const std::exception&) {
    }
    if (argc > 2 || port < 0 || port > 65535) {
        std::cerr << "rummy-room-echo: give one PORT from 0 to 65535, not \"" << argument
                  << "\" (rummy-room-echo --help says more)\n";
        return 2;
    }
    asio::io_context io{1};
    tcp::acceptor acceptor(io);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol());
    // Has to come before bind to take effect; it lets a restarted server take the port while old
    // connections linger in TIME_WAIT.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    accept(acceptor);
    // Asks the socket for its port because with PORT 0 the system chose it; std::endl flushes, so
    // a script reading the pipe sees the line immediately.
    std::cout << "listening on 127.0.0.1:" << acceptor.local_endpoint().port() << std::endl;
    io.run();
}
