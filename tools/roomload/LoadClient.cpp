/*
 * Drives one WebSocket connection and turns the stamps in arriving frames into latency samples.
 * open() connects, shakes hands and starts the read loop; onFrame then sorts frames into echoes,
 * pushes and answers, and a watched table's pushes go on to onTableFrame. Outgoing frames pass
 * through one queue. Pending handlers hold a shared_ptr to the client, so one must own it before
 * open(), and the stats and measuring flag it refers to must outlive it.
 */
#include "tools/roomload/LoadClient.h"
#include "protocol/Operation.h"
#include "tools/tableload/TableObserver.h"

#include <charconv>
#include <chrono>
#include <string_view>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::int64_t monotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The room server's clock is the wall clock in milliseconds, so its stamps are read against this one.
std::int64_t wallNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The decimal number right after `marker` in `frame`, or -1.
std::int64_t numberAfter(std::string_view frame, std::string_view marker) {
    const auto at = frame.find(marker);
    if (at == std::string_view::npos) return -1;
    // std::from_chars leaves this untouched when no digits follow or the number overflows, so
    // those cases give -1 too.
    std::int64_t value = -1;
    const char* begin = frame.data() + at + marker.size();
    std::from_chars(begin, frame.data() + frame.size(), value);
    return value;
}

const std::string kPadding(200, 'p');

}  // namespace

LoadClient::LoadClient(asio::io_context& io, LoadThreadStats& stats, const std::atomic<bool>& measuring)
    : ws_(io), stats_(stats), measuring_(measuring) {}

void LoadClient::open(unsigned short port, std::function<void(bool)> done) {
    auto& tcpStream = beast::get_lowest_layer(ws_);
    // This deadline covers the TCP connect alone. It is switched off afterwards because the
    // WebSocket stream's own timeouts take over.
    tcpStream.expires_after(std::chrono::seconds(30));
    tcpStream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
                            [self = shared_from_this(), done](beast::error_code ec) {
                                if (ec) return done(false);
                                beast::get_lowest_layer(self->ws_).expires_never();
                                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true));
                                websocket::stream_base::timeout t;
                                t.handshake_timeout = std::chrono::seconds(30);
                                t.idle_timeout = std::chrono::seconds(30);
                                t.keep_alive_pings = true;
                                self->ws_.set_option(t);
                                self->ws_.text(true);
                                self->ws_.async_handshake("127.0.0.1", "/", [self, done](beast::error_code e) {
                                    if (e) return done(false);
                                    self->read();
                                    done(true);
                                });
                            });
}

// Ids are not compared: the next answer with a result of 0 or more goes to this handler, and a
// second request before then would replace it.
void LoadClient::request(const std::string& frame, Answer answer) {
    pending_ = std::move(answer);
    write(frame);
}

void LoadClient::sendChatStamp() {
    // The stamp comes back inside the relayed text, so any connection of this process can time it
    // against the same steady clock.
    write(R"({"id":)" + std::to_string(nextId_++) + R"(,"op":")" + protocol::Operation::Chat + R"(","text":"T)" +
          std::to_string(monotonicNanos()) + "\"}");
}

void LoadClient::sendEchoStamp() { write("E" + std::to_string(monotonicNanos()) + kPadding); }

void LoadClient::read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            ++self->stats_.errors;
            return;
        }
        self->onFrame(beast::buffers_to_string(self->buffer_.data()));
        self->buffer_.consume(self->buffer_.size());
        self->read();
    });
}

void LoadClient::onFrame(const std::string& frame) {
    // Read before the parsing, so that echo, chat and tick latencies do not include it.
    const std::int64_t now = monotonicNanos();
    ++stats_.framesIn;
    if (frame.starts_with("E")) {
        if (measuring_) stats_.echo.record(now - numberAfter(frame, "E"));
        return;
    }
    if (frame.starts_with("{\"push\"")) {
        // Goes ahead even when not measuring, since onTableFrame must note a turn's first "TIME"
        // for later ticks to be timed against.
        if (tableSecondNanos_ > 0) return onTableFrame(frame, now);
        if (!measuring_) return;
        if (const auto due = numberAfter(frame, R"(DUE\":)"); due > 0)
            stats_.broadcast.record(wallNanos() - due * 1'000'000);
        else if (const auto chat = numberAfter(frame, R"("text":"T)"); chat > 0)
            stats_.chat.record(now - chat);
        return;
    }
    const auto result = numberAfter(frame, R"("result":)");
    if (pending_ && result >= 0) {
        // Moved out and cleared before the call, so that the handler can send the next request
        // without wiping that request's own handler.
        auto answer = std::move(pending_);
        pending_ = nullptr;
        answer(static_cast<int>(result), frame);
    }
}

void LoadClient::onTableFrame(std::string_view frame, std::int64_t now) {
    using tableload::TableObserver;
    const std::string_view tag = TableObserver::tagOf(frame);
    if (tag == "YOUR_NEW_CARD" || tag == "YOUR_DEAL_CARD" || tag == "MY_CARD" || tag == "PACK_PLAYER" ||
        tag == "REQUEST_SHOW_CARD") {
        if (measuring_) ++stats_.moves;
        return;
    }
    if (tag != "TIME") return;
    if (measuring_) ++stats_.timeTicks;
    const std::string_view turn = TableObserver::textField(frame, "TURN_ID");
    const std::int64_t value = numberAfter(frame, R"(VALUE\":)");
    if (turn != turnId_) {
        // The server's clock is not ours: a turn's later seconds are timed against its first "TIME".
        turnId_.assign(turn);
        turnFirstNanos_ = now;
        turnFirstValue_ = value;
        return;
    }
    if (frame.find(R"(TIMER_TYPE\":true)") == std::string_view::npos) return;  // the extra time counts apart
    // The value counts down: if the first "TIME" said 30 and this one says 27, it is due three
    // table seconds after the first. An early tick gives a negative difference, which record()
    // stores as 0.
    const std::int64_t due = turnFirstNanos_ + (turnFirstValue_ - value) * tableSecondNanos_;
    if (measuring_) stats_.timeTick.record(now - due);
}

void LoadClient::write(std::string frame) {
    // The string at the front must stay in place while it is being written; push_back on a deque
    // does not move it. A write starts here only if none is running, and writeNext() sends the
    // rest in order.
    queue_.push_back(std::move(frame));
    if (queue_.size() == 1) writeNext();
}

void LoadClient::writeNext() {
    ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            ++self->stats_.errors;
            return;
        }
        self->queue_.pop_front();
        if (!self->queue_.empty()) self->writeNext();
    });
}
