/*
 * Runs one WebSocket from handshake to teardown using asynchronous handlers. After the handshake,
 * a read loop passes each message to the room service, while outgoing frames wait in a queue with
 * one write in flight. Each handler captures a shared pointer to the connection, so the object
 * survives until its pending operations complete. Read, write and handshake errors, as well as an
 * abort, lead to the same finish step, which reports the end once.
 */
#include "server/room/ServerConnection.h"

#include "server/room/RoomServerSettings.h"
#include "server/room/RoomService.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

namespace roomserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

class BeastServerConnection final : public ServerConnection,
                                    public std::enable_shared_from_this<BeastServerConnection> {
public:
    // Keeps the service and settings by reference, so both must outlive the connection and its
    // pending handlers.
    BeastServerConnection(tcp::socket socket, RoomService& service, const RoomServerSettings& settings,
                          std::function<void(ServerConnection*)> onFinished)
        : ws_(std::move(socket)), service_(service), settings_(settings), onFinished_(std::move(onFinished)) {}

    void start() override {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        websocket::stream_base::timeout timeouts;
        timeouts.handshake_timeout = std::chrono::seconds(10);
        timeouts.idle_timeout = std::chrono::seconds(settings_.idleTimeoutSeconds);
        timeouts.keep_alive_pings = true;
        ws_.set_option(timeouts);
        ws_.read_message_max(settings_.maxFrameBytes);
        ws_.text(true);
        ws_.async_accept([self = shared_from_this()](beast::error_code ec) { self->onAccepted(ec); });
    }

    // Frames offered before the handshake completes or after closing begins are dropped silently.
    // The byte total includes the frame being written, and the limit itself is allowed: with a
    // limit of 1000 and 900 queued, adding 100 passes but adding 101 drops the peer.
    void send(Frame frame) override {
        if (!open_ || closing_ || overflowed_) return;
        queuedBytes_ += frame->size();
        queue_.push_back(std::move(frame));
        if (queuedBytes_ > settings_.maxQueuedBytesPerConnection) {
            // The service is in the middle of a request here: drop the peer once that request is done.
            overflowed_ = true;
            asio::post(ws_.get_executor(), [self = shared_from_this()] { self->abort(); });
            return;
        }
        // A size of one means no write was running. Otherwise onWritten starts the next one, since
        // Beast permits only one outstanding write per stream.
        if (queue_.size() == 1) writeNext();
    }

    // Frames already queued go out first: with a write pending, onWritten starts the close once
    // the queue is empty.
    void close() override {
        closeRequested_ = true;
        if (open_ && queue_.empty()) startClose();
    }

    void abort() override {
        if (finished_) return;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
        finish();
    }

private:
    void onAccepted(beast::error_code ec) {
        if (ec) return finish();
        open_ = true;
        service_.onOpen(this);
        readNext();
    }

    void readNext() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec || finished_) return finish();
        const auto data = buffer_.data();
        // The view points into buffer_ and dies at the consume below, so the service must copy
        // whatever it keeps. The call may also abort this connection, hence the second finished_
        // check before reading again.
        service_.onFrame(this, std::string_view(static_cast<const char*>(data.data()), data.size()));
        buffer_.consume(buffer_.size());
        if (!finished_) readNext();
    }

    void writeNext() {
        ws_.async_write(asio::buffer(*queue_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onWritten(ec); });
    }

    void onWritten(beast::error_code ec) {
        // finish empties the queue, so finished_ must be tested before front() is touched.
        if (ec || finished_) return finish();
        queuedBytes_ -= queue_.front()->size();
        queue_.pop_front();
        if (!queue_.empty())
            writeNext();
        else if (closeRequested_)
            startClose();
    }

    void startClose() {
        if (closing_) return;
        closing_ = true;
        // The handler is empty because the read still pending fails when the stream closes, and
        // onRead then calls finish.
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
    }

    // Both flags change before the callbacks, so a nested abort returns at once and a send from
    // onClosed is ignored. The service hears of the end only if it was told of the opening,
    // whereas onFinished_ also runs after a failed handshake.
    void finish() {
        if (finished_) return;
        finished_ = true;
        const bool wasOpen = open_;
        open_ = false;
        queue_.clear();
        if (wasOpen) service_.onClosed(this);
        if (onFinished_) onFinished_(this);
    }

    websocket::stream<beast::tcp_stream> ws_;
    RoomService& service_;
    const RoomServerSettings& settings_;
    std::function<void(ServerConnection*)> onFinished_;
    beast::flat_buffer buffer_;
    std::deque<Frame> queue_;
    std::size_t queuedBytes_ = 0;
    bool open_ = false;
    bool closing_ = false;
    bool closeRequested_ = false;
    bool overflowed_ = false;
    bool finished_ = false;
};

}  // namespace

std::shared_ptr<ServerConnection> ServerConnection::create(tcp::socket socket, RoomService& service,
                                                           const RoomServerSettings& settings,
                                                           std::function<void(ServerConnection*)> onFinished) {
    // Shared ownership must exist before start, because shared_from_this throws without it.
    return std::make_shared<BeastServerConnection>(std::move(socket), service, settings, std::move(onFinished));
}

}  // namespace roomserver
