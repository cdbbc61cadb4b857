#include "server/room/ServerConnection.h"

#include "protocol/ResultCode.h"
#include "server/room/LinkWatch.h"
#include "server/room/ProtocolFrames.h"
#include "server/room/RoomServerSettings.h"
#include "server/room/RoomService.h"
#include "server/room/ServiceGate.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iostream>
#include <unordered_map>

namespace roomserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {

// A frame the server built over its own frame limit would make the client close its link: it is not
// sent. An answer is replaced by a short error, so the request still ends; a push is only logged.
std::optional<Frame> replacementForOversize(const Frame& frame, std::size_t limit) {
    // One line for the first and then every thousandth: a client asking again and again floods no log.
    static std::atomic<std::uint64_t> oversize{0};
    if (oversize++ % 1000 == 0)
        std::cerr << "rummy-room-server: a frame of " << frame->size() << " bytes is over the frame limit of " << limit
                  << " bytes and was not sent (" << oversize.load() << " so far)\n";
    const auto parsed = nlohmann::json::parse(*frame, nullptr, false);
    if (!parsed.is_object() || parsed.contains("push")) return std::nullopt;
    const auto id = parsed.find("id");
    if (id == parsed.end() || !id->is_number_integer()) return std::nullopt;
    return ProtocolFrames::error(id->get<std::int64_t>(), protocol::ResultCode::TooLarge,
                                 "the answer is too large to send");
}

class BeastServerConnection final : public ServerConnection,
                                    public std::enable_shared_from_this<BeastServerConnection> {
public:
    BeastServerConnection(tcp::socket socket, RoomService& service, const RoomServerSettings& settings,
                          std::function<void(ServerConnection*)> onFinished, const ConnectionHome* home)
        : ws_(std::move(socket)),
          authTimer_(ws_.get_executor()),
          service_(service),
          settings_(settings),
          onFinished_(std::move(onFinished)),
          home_(home ? *home : ConnectionHome{}) {}

    void start() override {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        websocket::stream_base::timeout timeouts;
        timeouts.handshake_timeout = std::chrono::seconds(10);
        if (home_.watch) {
            // The loop's watch keeps the link alive: no timer of its own.
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
            ws_.control_callback(
                [this](websocket::frame_type, beast::string_view) { lastHeard_ = SteadyClock::now(); });
            home_.watch->watch(shared_from_this());
        } else {
            timeouts.idle_timeout = std::chrono::seconds(settings_.idleTimeoutSeconds);
            timeouts.keep_alive_pings = true;
        }
        ws_.set_option(timeouts);
        ws_.text(true);
        startAuthDeadline();
        ws_.async_accept([self = shared_from_this()](beast::error_code ec) { self->onAccepted(ec); });
    }

    // The service's requests: mail to this connection's loop when it has one.
    void send(Frame frame) override {
        if (home_.gate) return mail(Mail::Kind::Send, std::move(frame));
        enqueue(std::move(frame), {});
    }

    void sendLatest(const std::string& key, Frame frame) override {
        if (home_.gate) return mail(Mail::Kind::SendLatest, std::move(frame), key);
        replaceOrEnqueue(key, std::move(frame));
    }

    void close() override {
        if (home_.gate) return mail(Mail::Kind::Close);
        closeAfterQueue();
    }

    void markAuthenticated() override {
        if (home_.gate) return mail(Mail::Kind::Authenticated);
        endAuthDeadline();
    }

    void receive(Mail& mail) override {
        switch (mail.kind) {
            case Mail::Kind::Send:
                return enqueue(std::move(mail.frame), {});
            case Mail::Kind::SendLatest:
                return replaceOrEnqueue(mail.key, std::move(mail.frame));
            case Mail::Kind::Close:
                return closeAfterQueue();
            case Mail::Kind::Authenticated:
                return endAuthDeadline();
        }
    }

    bool keepAlive(SteadyClock::time_point now, std::chrono::nanoseconds pingAfter,
                   std::chrono::nanoseconds cutAfter) override {
        if (finished_) return false;
        if (!open_ || closing_) return true;  // the handshake and the close have deadlines of their own
        const auto silent = now - lastHeard_;
        if (silent >= cutAfter && pingSentAt_ > lastHeard_) {
            abort();  // a dead link: the ping went unanswered
            return false;
        }
        if (silent >= pingAfter && pingSentAt_ <= lastHeard_ && !pinging_) {
            pingSentAt_ = now;
            pinging_ = true;
            ws_.async_ping({}, [self = shared_from_this()](beast::error_code) { self->pinging_ = false; });
        }
        return true;
    }

    void goingAway() override { closeNow(websocket::close_code::going_away); }

    void abort() override {
        if (finished_) return;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
        finish();
    }

private:
    struct Entry {
        Frame frame;
        std::string key;  // empty: an ordinary frame
    };

    void mail(Mail::Kind kind, Frame frame = {}, const std::string& key = {}) {
        home_.gate->post(home_.loop, Mail{shared_from_this(), kind, std::move(frame), key});
    }

    // Calls the service, through the gate when there is one.
    template <class Call>
    void withService(Call&& call) {
        if (home_.gate)
            home_.gate->run(std::forward<Call>(call));
        else
            call();
    }

    void replaceOrEnqueue(const std::string& key, Frame frame) {
        auto known = latestByKey_.find(key);
        if (known != latestByKey_.end() && frame->size() <= settings_.maxFrameBytes) {
            const std::size_t index = static_cast<std::size_t>(known->second - frontSequence_);
            // The front entry may be on the wire already; any later one has not left yet.
            if (index > 0 || !writing_) {
                Entry& entry = queue_[index];
                queuedBytes_ = queuedBytes_ - entry.frame->size() + frame->size();
                entry.frame = std::move(frame);
                return;
            }
        }
        enqueue(std::move(frame), key);
    }

    void closeAfterQueue() {
        if (closeRequested_) return;
        closeRequested_ = true;
        if (open_ && queue_.empty()) startClose(websocket::close_code::normal);
    }

    void endAuthDeadline() {
        authenticated_ = true;
        authTimer_.cancel();
    }

    void startAuthDeadline() {
        authTimer_.expires_after(std::chrono::milliseconds(settings_.authDeadlineMillis));
        authTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->authenticated_ || self->finished_) return;
            if (self->open_)
                self->closeNow(websocket::close_code::policy_error);
            else
                self->abort();  // still in the WebSocket handshake
        });
    }

    void onAccepted(beast::error_code ec) {
        if (ec || finished_) return finish();
        open_ = true;
        lastHeard_ = SteadyClock::now();
        withService([this] { service_.onOpen(this); });
        readNext();
    }

    void readNext() {
        // Before authentication a frame may be no longer than the bytes left of the budget: Beast refuses
        // a longer one (close 1009) without buffering it.
        std::size_t limit = settings_.maxFrameBytes;
        if (!authenticated_) {
            if (anonymousBytes_ >= settings_.anonymousBytes) return closeNow(websocket::close_code::policy_error);
            limit = std::min(limit, settings_.anonymousBytes - anonymousBytes_);
        }
        ws_.read_message_max(limit);
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec || finished_) return finish();
        lastHeard_ = SteadyClock::now();
        if (closeRequested_) {
            // Closing: what the peer still sends is not carried out.
            buffer_.consume(buffer_.size());
            return readNext();
        }
        if (ws_.got_binary()) return closeNow(websocket::close_code::unknown_data);
        const auto data = buffer_.data();
        if (!authenticated_) {
            anonymousBytes_ += data.size();
            if (++anonymousFrames_ > settings_.anonymousFrames) return closeNow(websocket::close_code::policy_error);
        }
        const std::string_view text(static_cast<const char*>(data.data()), data.size());
        withService([this, text] { service_.onFrame(this, text); });
        buffer_.consume(buffer_.size());
        if (!finished_) readNext();
    }

    void enqueue(Frame frame, std::string key) {
        if (!open_ || closing_ || dropQueued_ || overflowed_) return;
        if (frame->size() > settings_.maxFrameBytes) {
            auto replacement = replacementForOversize(frame, settings_.maxFrameBytes);
            if (!replacement) return;
            frame = std::move(*replacement);
        }
        queuedBytes_ += frame->size();
        if (!key.empty()) latestByKey_[key] = frontSequence_ + queue_.size();
        queue_.push_back(Entry{std::move(frame), std::move(key)});
        if (overloaded()) {
            // The service is in the middle of a request here: drop the peer once that request is done.
            overflowed_ = true;
            asio::post(ws_.get_executor(), [self = shared_from_this()] { self->abort(); });
            return;
        }
        if (!writing_) writeNext();
    }

    // A burst may leave a reading peer behind for a moment; a peer whose queue stays long while nothing
    // leaves has stopped reading, and one whose queue passes the burst limit is dropped whatever it does.
    bool overloaded() const {
        if (queuedBytes_ > settings_.maxBurstQueuedBytes) return true;
        if (queuedBytes_ <= settings_.maxQueuedBytesPerConnection) return false;
        return SteadyClock::now() - lastProgress_ > std::chrono::milliseconds(settings_.queueStallMillis);
    }

    void writeNext() {
        if (!writing_) lastProgress_ = SteadyClock::now();
        writing_ = true;
        ws_.async_write(asio::buffer(*queue_.front().frame),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onWritten(ec); });
    }

    void onWritten(beast::error_code ec) {
        writing_ = false;
        if (ec || finished_) return finish();
        lastProgress_ = SteadyClock::now();
        popFront();
        if (dropQueued_) {
            queue_.clear();
            latestByKey_.clear();
        }
        if (!queue_.empty())
            writeNext();
        else if (closeRequested_)
            startClose(closeCode_);
    }

    void popFront() {
        Entry& front = queue_.front();
        queuedBytes_ -= front.frame->size();
        if (!front.key.empty()) {
            auto it = latestByKey_.find(front.key);
            if (it != latestByKey_.end() && it->second == frontSequence_) latestByKey_.erase(it);
        }
        queue_.pop_front();
        ++frontSequence_;
    }

    // Ends the connection with a close frame once the frame on the wire (if any) is out; the rest of the
    // queue is dropped.
    void closeNow(websocket::close_code code) {
        if (finished_ || dropQueued_ || closing_) return;
        closeRequested_ = true;
        dropQueued_ = true;
        closeCode_ = code;
        if (!open_) return abort();
        if (!writing_) {
            queue_.clear();
            latestByKey_.clear();
            startClose(code);
        }
    }

    void startClose(websocket::close_code code) {
        if (closing_ || finished_) return;
        closing_ = true;
        ws_.async_close(code, [self = shared_from_this()](beast::error_code) { self->abort(); });
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        authTimer_.cancel();
        const bool wasOpen = open_;
        open_ = false;
        queue_.clear();
        latestByKey_.clear();
        if (wasOpen) withService([this] { service_.onClosed(this); });
        if (onFinished_) onFinished_(this);
    }

    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer authTimer_;
    RoomService& service_;
    const RoomServerSettings& settings_;
    std::function<void(ServerConnection*)> onFinished_;
    ConnectionHome home_;
    SteadyClock::time_point lastHeard_ = SteadyClock::now();
    SteadyClock::time_point pingSentAt_{};
    bool pinging_ = false;
    beast::flat_buffer buffer_;
    std::deque<Entry> queue_;
    // Where the unsent frame of each key stands: its sequence number, the front entry's being
    // frontSequence_.
    std::unordered_map<std::string, std::uint64_t> latestByKey_;
    std::uint64_t frontSequence_ = 0;
    std::size_t queuedBytes_ = 0;
    SteadyClock::time_point lastProgress_ = SteadyClock::now();
    std::size_t anonymousBytes_ = 0;
    int anonymousFrames_ = 0;
    websocket::close_code closeCode_ = websocket::close_code::normal;
    bool open_ = false;
    bool writing_ = false;
    bool authenticated_ = false;
    bool closing_ = false;
    bool closeRequested_ = false;
    bool dropQueued_ = false;  // closing at once: the frames not yet on the wire are dropped
    bool overflowed_ = false;
    bool finished_ = false;
};

}  // namespace

std::shared_ptr<ServerConnection> ServerConnection::create(tcp::socket socket, RoomService& service,
                                                           const RoomServerSettings& settings,
                                                           std::function<void(ServerConnection*)> onFinished,
                                                           const ConnectionHome* home) {
    return std::make_shared<BeastServerConnection>(std::move(socket), service, settings, std::move(onFinished), home);
}

}  // namespace roomserver
