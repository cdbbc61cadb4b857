/*
 * Fetches the table offers over plain HTTP in an endless loop: resolve, connect, post, read, hand
 * the parsed JSON to the shared offers, then wait on a timer and start again. Every error along
 * the chain ends in one place that logs it and sets the shorter wait. The next round begins when
 * that timer fires, so one stream, buffer and parser are enough. The state is held by shared
 * pointer in each pending handler and so can outlive the client, which is why stopping sets a flag
 * as well as cancelling.
 */
#include "server/room/PreRoomsClient.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <optional>
#include <stdexcept>

namespace roomserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Caps the body at 1 MiB; a longer one makes the read fail, and the round is retried like any
// other failure.
constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

// The defaults stand for whatever the setting leaves out.
struct Address {
    std::string host;
    std::string port = "80";
    std::string target = "/api/index.php";
};

// http://host[:port][/path]; a short setting, read by hand.
Address parseAddress(const std::string& url) {
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0) throw std::invalid_argument("the web API address must start with http://");
    const std::string rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    // Without a slash the position is npos, and substr then takes the whole rest.
    const std::string authority = rest.substr(0, slash);
    Address address;
    if (slash != std::string::npos && rest.size() > slash + 1) address.target = rest.substr(slash);
    const auto colon = authority.rfind(':');
    const bool bracketed = !authority.empty() && authority.front() == '[';
    // A colon inside brackets belongs to an IPv6 address. In "[::1]:8080" the bracket closes at 4,
    // before the last colon at 5, so the port is 8080; in "[::1]" the last colon is at 2, so all
    // of it is the host and the port stays 80.
    if (colon != std::string::npos && (!bracketed || authority.find(']') < colon)) {
        address.host = authority.substr(0, colon);
        address.port = authority.substr(colon + 1);
    } else {
        address.host = authority;
    }
    // The resolver wants the bare address: "[::1]" becomes "::1".
    if (bracketed && address.host.size() > 2) address.host = address.host.substr(1, address.host.size() - 2);
    const bool portOk = !address.port.empty() && address.port.size() <= 5 &&
                        address.port.find_first_not_of("0123456789") == std::string::npos;
    if (address.host.empty() || !portOk)
        throw std::invalid_argument("the web API address must look like http://127.0.0.1:PORT, not \"" + url + "\"");
    return address;
}

}  // namespace

struct PreRoomsClient::State : std::enable_shared_from_this<PreRoomsClient::State> {
    // The address is parsed from the stored options, not from the moved-from argument, so options
    // must stay declared before address. A bad address throws here, before anything is started.
    State(asio::io_context& io, Options o, std::shared_ptr<TableOffers> table)
        : io(io),
          options(std::move(o)),
          address(parseAddress(options.url)),
          offers(std::move(table)),
          resolver(io),
          timer(io) {}

    // Also reached from a timer handler that was already queued when the client stopped, hence the
    // check.
    void fetch() {
        if (stopped) return;
        stream.emplace(io);
        buffer.clear();
        // A Beast parser reads a single message, so each round needs a new one.
        parser.emplace();
        parser->body_limit(kMaxAnswerBytes);
        request = {};
        request.method(http::verb::post);
        request.target(address.target);
        request.version(11);
        request.set(http::field::host, address.host + ":" + address.port);
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.keep_alive(false);
        request.body() = "TAG=PRE_ROOMS";
        // Sets Content-Length from the body, so it must come after the body is written.
        request.prepare_payload();
        // One deadline for the whole round: it is not renewed before the connect, the write or the
        // read, and time spent resolving counts against it.
        stream->expires_after(options.timeout);
        resolver.async_resolve(address.host, address.port,
                               [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type found) {
                                   if (ec) return self->failed("cannot resolve: " + ec.message());
                                   self->stream->async_connect(
                                       found, [self](beast::error_code c, const tcp::endpoint&) {
                                           if (c) return self->failed("cannot connect: " + c.message());
                                           self->send();
                                       });
                               });
    }

    // The request, buffer and parser are members because they must stay alive until the
    // asynchronous calls finish.
    void send() {
        http::async_write(*stream, request, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->failed("cannot send: " + ec.message());
            http::async_read(*self->stream, self->buffer, *self->parser, [self](beast::error_code r, std::size_t) {
                if (r) return self->failed("no answer: " + r.message());
                self->answered();
            });
        });
    }

    void answered() {
        beast::error_code ignored;
        stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
        // With exceptions off, malformed text gives a discarded value instead of a throw, and
        // update's result decides whether the round counts.
        const auto answer = nlohmann::json::parse(parser->get().body(), nullptr, false);
        if (!offers->update(answer)) return failed("the answer holds no readable table offers");
        ++fetched;
        schedule(options.refresh);
    }

    // Cancelled operations arrive here too, as errors; after a stop they end silently, with no log
    // line and no new timer.
    void failed(const std::string& why) {
        if (stopped) return;
        std::cerr << "rummy-room-server: the table offers could not be fetched (" << why << ")\n";
        schedule(options.retry);
    }

    void schedule(std::chrono::milliseconds after) {
        if (stopped) return;
        timer.expires_after(after);
        timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            // An error means the wait was cancelled, so the loop ends here.
            if (!ec) self->fetch();
        });
    }

    asio::io_context& io;
    Options options;
    Address address;
    std::shared_ptr<TableOffers> offers;
    tcp::resolver resolver;
    asio::steady_timer timer;
    // Empty until the first fetch, which is why stop checks it.
    std::optional<beast::tcp_stream> stream;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    std::optional<http::response_parser<http::string_body>> parser;
    bool stopped = false;
    int fetched = 0;
};

PreRoomsClient::PreRoomsClient(asio::io_context& io, Options options, std::shared_ptr<TableOffers> offers)
    : state_(std::make_shared<State>(io, std::move(options), std::move(offers))) {}

// Without the stop, the handlers' shared pointers would keep the state alive and fetching after
// the client is gone.
PreRoomsClient::~PreRoomsClient() { stop(); }

// Meant to be called once: a second call during a round would replace the stream and parser in
// use.
void PreRoomsClient::start() { state_->fetch(); }

// Final, since nothing clears the flag. It is set before the cancels so that the aborted handlers
// find it, and calling it again from the destructor does no harm.
void PreRoomsClient::stop() {
    state_->stopped = true;
    state_->timer.cancel();
    if (state_->stream) state_->stream->cancel();
    state_->resolver.cancel();
}

int PreRoomsClient::fetches() const { return state_->fetched; }

}  // namespace roomserver
