/*
 * Runs a small WebSocket server on a loopback port, with one thread for all its work. Impl accepts
 * connections in a loop and gives each its own session, which reads a message, passes it to the
 * script, queues the returned frames and reads again. The connection count and the sessions'
 * queues are touched only by handlers on that thread, so they need no lock.
 */
#include "tests/support/ScriptedRoomServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <thread>

namespace roomtest {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// Owned only by the self that its pending handlers capture: when a read or write fails and no
// other is pending, the session goes away.
class ScriptedSession : public std::enable_shared_from_this<ScriptedSession> {
public:
    ScriptedSession(tcp::socket socket, int number, const ScriptedRoomServer::Script& script)
        : ws_(std::move(socket)), number_(number), script_(script) {}

    void start() {
        ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->readNext();
        });
    }

private:
    void readNext() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            const std::string text = beast::buffers_to_string(self->buffer_.data());
            // Without this the next message would be appended to the one just handled.
            self->buffer_.consume(self->buffer_.size());
            for (std::string& frame : self->script_(self->number_, nlohmann::json::parse(text, nullptr, false)))
                self->send(std::move(frame));
            self->readNext();
        });
    }

    void send(std::string frame) {
        queue_.push_back(std::move(frame));
        // A stream allows one write at a time. Size 1 means none is in flight; for three frames
        // the first starts the write and the other two are sent from its completion handlers.
        if (queue_.size() == 1) writeNext();
    }

    void writeNext() {
        ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            // The frame leaves the queue only now because the write reads straight from its
            // memory.
            self->queue_.pop_front();
            if (!self->queue_.empty()) self->writeNext();
        });
    }

    beast::websocket::stream<tcp::socket> ws_;
    int number_;
    const ScriptedRoomServer::Script& script_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
};

}  // namespace

struct ScriptedRoomServer::Impl {
    explicit Impl(Script s) : script(std::move(s)) {
        // Queued before the thread starts, since run() returns at once when there is nothing to
        // wait for.
        acceptNext();
        thread = std::thread([this] { io.run(); });
    }

    ~Impl() {
        asio::post(io, [this] { acceptor.close(); });
        io.stop();
        // The thread uses the other members, so it must end before they are destroyed; destroying
        // a joinable std::thread would also end the process.
        thread.join();
    }

    void acceptNext() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            std::make_shared<ScriptedSession>(std::move(socket), connections++, script)->start();
            acceptNext();
        });
    }

    // Declared before io: sessions refer to it, and those held by unfinished handlers are
    // destroyed with io.
    Script script;
    asio::io_context io;
    // Port 0 lets the system pick a free one, which port() reads back.
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    int connections = 0;
    std::thread thread;
};

ScriptedRoomServer::ScriptedRoomServer(Script script) : impl_(std::make_unique<Impl>(std::move(script))) {}

ScriptedRoomServer::~ScriptedRoomServer() = default;

int ScriptedRoomServer::port() const { return impl_->acceptor.local_endpoint().port(); }

std::string ScriptedRoomServer::answer(const nlohmann::json& request, int result, nlohmann::json fields) {
    // The request must be an object with an id, or at() throws. Both values replace fields of the
    // same name: id 7, result 0 and {"room":"a"} give {"id":7,"result":0,"room":"a"}.
    fields["id"] = request.at("id");
    fields["result"] = result;
    return fields.dump();
}

}  // namespace roomtest
