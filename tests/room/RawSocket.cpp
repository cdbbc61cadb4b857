/*
 * Connects a plain blocking WebSocket client to a server on this machine and passes frames through
 * unchecked. Writes block, while a read runs on the socket's private io_context for a limited
 * time. Failed writes and reads set a closed flag, after which receive() returns nothing, so a
 * connection is finished after its first timeout.
 */
#include "tests/room/RawSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace roomtest {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

struct RawSocket::Impl {
    asio::io_context io;
    beast::websocket::stream<tcp::socket> ws{io};
    beast::flat_buffer buffer;
};

RawSocket::RawSocket(int port) : RawSocket(port, "") {}

RawSocket::RawSocket(int port, const std::string& sourceAddress, int receiveBufferBytes)
    : impl_(std::make_unique<Impl>()) {
    auto& socket = impl_->ws.next_layer();
    socket.open(tcp::v4());
    // Port 0 lets the system choose the local port.
    if (!sourceAddress.empty()) socket.bind(tcp::endpoint(asio::ip::make_address(sourceAddress), 0));
    // Set before connecting, because TCP agrees on its window scaling during the handshake.
    if (receiveBufferBytes > 0) socket.set_option(asio::socket_base::receive_buffer_size(receiveBufferBytes));
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    impl_->ws.handshake("127.0.0.1", "/");
    impl_->ws.read_message_max(1 << 20);
}

RawSocket::~RawSocket() {
    beast::error_code ignored;
    impl_->ws.next_layer().close(ignored);
}

void RawSocket::send(const std::string& frame) {
    beast::error_code ec;
    impl_->ws.write(asio::buffer(frame), ec);
    if (ec) closed_ = true;
}

void RawSocket::sendBinary(const std::string& frame) {
    beast::error_code ec;
    // The mode sticks to the stream, so it is put back to text for the next send().
    impl_->ws.binary(true);
    impl_->ws.write(asio::buffer(frame), ec);
    impl_->ws.text(true);
    if (ec) closed_ = true;
}

std::optional<std::string> RawSocket::receive(std::chrono::milliseconds deadline) {
    if (closed_) return std::nullopt;
    std::optional<beast::error_code> result;
    impl_->buffer.clear();
    impl_->ws.async_read(impl_->buffer, [&](beast::error_code ec, std::size_t) { result = ec; });
    impl_->io.restart();
    impl_->io.run_for(deadline);
    if (!result) {
        // Nothing came: cancel the read so the next call starts clean.
        beast::error_code ignored;
        impl_->ws.next_layer().cancel(ignored);
        impl_->io.restart();
        // Runs until the cancelled read has called its handler, which refers to `result` on this
        // stack frame and must not outlive it.
        impl_->io.run();
        closed_ = true;  // a cancelled websocket read leaves the stream unusable
        timedOut_ = true;
        return std::nullopt;
    }
    if (*result) {
        closed_ = true;
        closeCode_ = impl_->ws.reason().code;
        return std::nullopt;
    }
    return beast::buffers_to_string(impl_->buffer.data());
}

std::optional<nlohmann::json> RawSocket::answer(std::chrono::milliseconds deadline) {
    while (auto frame = receive(deadline)) {
        // Parsing without exceptions turns a malformed frame into a discarded value, which is
        // skipped like a push. Each skipped frame starts the deadline afresh.
        auto parsed = nlohmann::json::parse(*frame, nullptr, false);
        if (parsed.is_object() && parsed.contains("id")) return parsed;
    }
    return std::nullopt;
}

}  // namespace roomtest
