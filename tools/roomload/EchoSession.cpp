/*
 * Runs one WebSocket link as two chains of asynchronous calls: a read loop that hands each frame
 * to onFrame, and a write loop that drains the queue send() fills. Each pending handler holds a
 * shared_ptr to the session, which keeps it alive while a call is outstanding. The session must
 * therefore be owned by a shared_ptr before start().
 */
#include "tools/roomload/EchoSession.h"
#include "tools/roomload/FanoutGroup.h"

#include <boost/asio/buffer.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

EchoSession::EchoSession(tcp::socket socket, GroupFinder findGroup, int number)
    : ws_(std::move(socket)), findGroup_(std::move(findGroup)), memberId_(std::to_string(500000 + number)) {}

void EchoSession::start(bool keepAlivePings) {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = std::chrono::seconds(10);
    timeouts.idle_timeout = std::chrono::seconds(20);
    timeouts.keep_alive_pings = keepAlivePings;
    ws_.set_option(timeouts);
    ws_.read_message_max(64 * 1024);
    ws_.text(true);
    ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->read();
    });
}

// Starts a write only if the queue was empty, as Beast allows one async_write at a time; write()
// goes on with the rest. A frame stays at the front until its write completes, because the buffer
// points into it.
void EchoSession::send(Frame frame) {
    queue_.push_back(std::move(frame));
    if (queue_.size() == 1) write();
}

void EchoSession::read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            if (self->group_) self->group_->leave(self.get());
            return;
        }
        std::string frame = beast::buffers_to_string(self->buffer_.data());
        self->buffer_.consume(self->buffer_.size());
        self->onFrame(std::move(frame));
        self->read();
    });
}

void EchoSession::onFrame(std::string frame) {
    if (group_) return group_->relay(*this, frame);
    if (findGroup_ && frame.starts_with("J")) {
        group_ = findGroup_(frame.substr(1));
        // The group gets a weak reference: the session owns the group, so a strong one would form
        // a cycle.
        group_->join(weak_from_this());
        return;
    }
    send(std::make_shared<const std::string>(std::move(frame)));
}

void EchoSession::write() {
    ws_.async_write(asio::buffer(*queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return;
        self->queue_.pop_front();
        if (!self->queue_.empty()) self->write();
    });
}
