/*
 * Runs one client WebSocket connection, plain or over TLS, as a chain of asynchronous steps:
 * resolve, connect, TLS handshake where used, WebSocket handshake, then a read loop beside a write
 * queue. Each callback holds a shared_ptr to the connection, which keeps it alive while an
 * operation is pending. Failed steps, read or write errors and abort all meet in finish, which
 * reports onClosed once. The state has no locks, so calls must come from the thread that runs the
 * io_context.
 */
#include "roomclient/ClientConnection.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <type_traits>

namespace roomclient {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The isTls branches are resolved at compile time, so one body serves both socket types. Must be
// owned by a shared_ptr, since start calls shared_from_this.
template <class Socket>
class BeastConnection final : public ClientConnection, public std::enable_shared_from_this<BeastConnection<Socket>> {
    static constexpr bool isTls = std::is_same_v<Socket, TlsSocket>;

public:
    BeastConnection(asio::io_context& io, Endpoint endpoint, asio::ssl::context* tls,
                    const BeastRoomServerClientOptions& options, Handlers handlers)
        : resolver_(io),
          ws_(makeSocket(io, tls)),
          endpoint_(std::move(endpoint)),
          options_(options),
          handlers_(std::move(handlers)) {}

    void start() override {
        // Set once and not renewed between steps: with the default 10000 ms, a lookup that takes
        // 4000 leaves 6000 for the TCP connect and TLS handshake together.
        beast::get_lowest_layer(ws_).expires_after(options_.connectTimeout);
        resolver_.async_resolve(endpoint_.host, std::to_string(endpoint_.port),
                                [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                                    self->onResolved(ec, std::move(r));
                                });
    }

    void send(std::string frame) override {
        if (finished_) return;
        queue_.push_back(std::move(frame));
        // The frame being written stays at the front until onWritten, so size 1 means no write is
        // running. With A in flight, B makes the size 2 and waits; Beast allows one pending write
        // at a time.
        if (open_ && queue_.size() == 1) writeNext();
    }

    // With frames still queued this only records the wish, and onWritten starts the close after
    // the last one. Before the WebSocket is open there is no close handshake to make, so the
    // attempt is aborted.
    void close() override {
        closeRequested_ = true;
        if (open_ && queue_.empty()) startClose();
        if (!open_ && !finished_) abort();
    }

    // onClosed runs inside this call, before it returns. Callbacks of the cancelled operations
    // still arrive later and find finished_ set.
    void abort() override {
        if (finished_) return;
        beast::error_code ignored;
        resolver_.cancel();
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
        finish();
    }

private:
    // Only the TLS version dereferences tls, which must then be non-null.
    static Socket makeSocket(asio::io_context& io, asio::ssl::context* tls) {
        if constexpr (isTls)
            return Socket(io, *tls);
        else
            return Socket(io);
    }

    void onResolved(beast::error_code ec, tcp::resolver::results_type results) {
        if (ec || finished_) return finish();
        beast::get_lowest_layer(ws_).async_connect(
            results,
            [self = this->shared_from_this()](beast::error_code e, const tcp::endpoint&) { self->onConnected(e); });
    }

    void onConnected(beast::error_code ec) {
        if (ec || finished_) return finish();
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        if constexpr (isTls) {
            auto& tlsStream = ws_.next_layer();
            // SNI, and the certificate must name the host: verify_peer alone accepts any name.
            if (!SSL_set_tlsext_host_name(tlsStream.native_handle(), endpoint_.host.c_str())) return finish();
            tlsStream.set_verify_mode(asio::ssl::verify_peer);
            tlsStream.set_verify_callback(asio::ssl::host_name_verification(endpoint_.host));
            tlsStream.async_handshake(
                asio::ssl::stream_base::client,
                [self = this->shared_from_this()](beast::error_code e) { self->onTransportReady(e); });
        } else {
            onTransportReady({});
        }
    }

    void onTransportReady(beast::error_code ec) {
        if (ec || finished_) return finish();
        // The WebSocket stream keeps its own timers from here; a deadline left on the TCP stream
        // would still fire and cut a healthy connection.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeouts;
        timeouts.handshake_timeout = options_.connectTimeout;
        timeouts.idle_timeout = options_.idleTimeout;
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.read_message_max(options_.maxFrameBytes);
        ws_.text(true);
        ws_.async_handshake(endpoint_.host, "/",
                            [self = this->shared_from_this()](beast::error_code e) { self->onHandshake(e); });
    }

    void onHandshake(beast::error_code ec) {
        if (ec || finished_) return finish();
        if (handlers_.onOpen) handlers_.onOpen();  // queues the first request; written below
        if (finished_) return;
        // Set after onOpen so that send only queues until now. Set earlier, the first send would
        // start a write and the check below would start a second one beside it.
        open_ = true;
        readNext();
        if (!queue_.empty())
            writeNext();
        else if (closeRequested_)
            startClose();
    }

    void readNext() {
        ws_.async_read(buffer_,
                       [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec || finished_) return finish();
        std::string frame = beast::buffers_to_string(buffer_.data());
        // async_read appends to the buffer, so without this the next frame would begin with the
        // text of this one.
        buffer_.consume(buffer_.size());
        if (handlers_.onFrame) handlers_.onFrame(frame);
        if (!finished_) readNext();
    }

    void writeNext() {
        ws_.async_write(asio::buffer(queue_.front()),
                        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->onWritten(ec); });
    }

    void onWritten(beast::error_code ec) {
        if (ec || finished_) return finish();
        queue_.pop_front();
        if (!queue_.empty())
            writeNext();
        else if (closeRequested_)
            startClose();
    }

    void startClose() {
        if (closing_) return;
        closing_ = true;
        ws_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](beast::error_code) {
            // The read loop sees the close and finishes; nothing more to do here.
        });
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        open_ = false;
        queue_.clear();
        // Moved out and cleared first, so onClosed runs with the final state in place and whatever
        // the handlers captured is released.
        auto onClosed = std::move(handlers_.onClosed);
        handlers_ = {};
        if (onClosed) onClosed();
    }

    tcp::resolver resolver_;
    Socket ws_;
    Endpoint endpoint_;
    BeastRoomServerClientOptions options_;
    Handlers handlers_;
    beast::flat_buffer buffer_;
    // async_write reads straight from the front string; push_back on a deque leaves that string in
    // place.
    std::deque<std::string> queue_;
    bool open_ = false;
    bool closing_ = false;
    bool closeRequested_ = false;
    bool finished_ = false;
};

}  // namespace

std::shared_ptr<ClientConnection> ClientConnection::create(asio::io_context& io, const Endpoint& endpoint,
                                                           asio::ssl::context* tls,
                                                           const BeastRoomServerClientOptions& options,
                                                           Handlers handlers) {
    if (endpoint.tls)
        return std::make_shared<BeastConnection<TlsSocket>>(io, endpoint, tls, options, std::move(handlers));
    return std::make_shared<BeastConnection<PlainSocket>>(io, endpoint, tls, options, std::move(handlers));
}

}  // namespace roomclient
