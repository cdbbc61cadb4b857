#include "server/api/ApiServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

namespace api {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

constexpr auto kIdleTimeout = std::chrono::seconds(30);
constexpr auto kRequestTimeout = std::chrono::seconds(30);
constexpr auto kDrainTimeout = std::chrono::seconds(2);
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// How much of a refused body is read and thrown away so the client sees the 413 instead of a reset.
constexpr std::size_t kDrainLimit = 64 * 1024 * 1024;

// One client connection: read a request, answer it, and again while the client keeps it alive.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, const ApiService& service) : stream_(std::move(socket)), service_(service) {}

    void start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
    }

private:
    void readHeader() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        // The largest body any request may have; onHeader narrows it to this request's once the target
        // and the content type are known.
        parser_->body_limit(std::max(service_.settings().bodyLimit, service_.settings().uploadLimit));
        stream_.expires_after(kIdleTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    // A request Beast could not parse gets a reason before the connection closes; a peer that went
    // away or timed out gets nothing.
    bool isParseError(beast::error_code ec) const {
        return ec.category() == http::make_error_code(http::error::bad_method).category() &&
               ec != http::error::end_of_stream && ec != http::error::partial_message;
    }

    void onHeader(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuseTooLarge(11);
        if (ec == http::error::header_limit) return refuseAndClose(ApiService::headerTooLarge());
        if (isParseError(ec)) return refuseAndClose(ApiService::badHttp());
        if (ec) return close();
        const auto& request = parser_->get();
        const auto target = request.target();
        const auto contentType = request[http::field::content_type];
        const auto limit =
            service_.bodyLimitFor({target.data(), target.size()}, {contentType.data(), contentType.size()});
        if (parser_->content_length() && *parser_->content_length() > limit) return refuseTooLarge(11);
        parser_->body_limit(limit);
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            continue_.emplace(http::status::continue_, request.version());
            http::async_write(stream_, *continue_,
                              [self = shared_from_this()](beast::error_code writeError, std::size_t) {
                                  if (writeError) return self->close();
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }

    void readBody() {
        stream_.expires_after(kRequestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void onRequest(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuseTooLarge(11);
        if (isParseError(ec)) return refuseAndClose(ApiService::badHttp());
        if (ec) return close();
        const auto& request = parser_->get();
        ApiRequest apiRequest{std::string(request.method_string()),
                              std::string(request.target()),
                              std::string(request[http::field::content_type]),
                              std::string(request[http::field::authorization]),
                              std::move(parser_->get().body()),
                              std::string(request["X-Service-Key"]),
                              clientAddress()};
        const auto reply = service_.handle(apiRequest);
        send(reply, request.version(), request.keep_alive());
    }

    std::string clientAddress() {
        beast::error_code ec;
        const auto endpoint = beast::get_lowest_layer(stream_).socket().remote_endpoint(ec);
        return ec ? std::string() : endpoint.address().to_string();
    }

    void send(const ApiReply& reply, unsigned version, bool keepAlive) {
        response_.emplace(static_cast<http::status>(reply.httpStatus), version);
        response_->set(http::field::server, "rummy-api");
        response_->set(http::field::content_type, reply.contentType);
        response_->set(http::field::cache_control, "no-store");
        for (const auto& [name, value] : reply.headers) response_->set(name, value);
        response_->keep_alive(keepAlive);
        response_->body() = reply.body;
        response_->prepare_payload();
        http::async_write(stream_, *response_,
                          [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                              if (ec) return self->close();
                              if (keepAlive) return self->readHeader();
                              self->shutdown();
                          });
    }

    void refuseAndClose(const ApiReply& reply) { send(reply, 11, false); }

    void refuseTooLarge(unsigned version) {
        const auto reply = ApiService::tooLarge();
        response_.emplace(static_cast<http::status>(reply.httpStatus), version);
        response_->set(http::field::server, "rummy-api");
        response_->set(http::field::content_type, "application/json; charset=utf-8");
        response_->keep_alive(false);
        response_->body() = reply.body;
        response_->prepare_payload();
        stream_.expires_after(kDrainTimeout);
        http::async_write(stream_, *response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            self->drain();
        });
    }

    // Reads and discards what the client still sends, until it closes, the limit or the timeout.
    void drain() {
        stream_.async_read_some(net::buffer(scratch_),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->drained_ += n;
                                    if (ec || self->drained_ > kDrainLimit) return self->close();
                                    self->drain();
                                });
    }

    void shutdown() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        close();
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().close(ignored);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    const ApiService& service_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> response_;
    std::array<char, 16 * 1024> scratch_{};
    std::size_t drained_ = 0;
};

}  // namespace

// One io_context per thread, each run by its own thread: a connection stays on one thread and no
// handler is handed between threads, which keeps wake-ups and locking off the request path.
struct ApiServer::Impl {
    explicit Impl(const ApiService& s) : service(s) {
        for (int i = 0; i < s.settings().threads; ++i) {
            contexts.push_back(std::make_unique<net::io_context>(1));
            guards.emplace_back(net::make_work_guard(*contexts.back()));
        }
        acceptor.emplace(*contexts.front());
    }

    void accept() {
        auto& context = *contexts[next++ % contexts.size()];
        acceptor->async_accept(context, [this](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted || !acceptor->is_open()) return;
            if (!ec) {
                ++accepted;
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Session>(std::move(socket), service)->start();
            }
            accept();
        });
    }

    const ApiService& service;
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    std::optional<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
    std::size_t next = 0;
    std::uint16_t port = 0;
    std::atomic<std::uint64_t> accepted{0};
    bool running = false;
};

ApiServer::ApiServer(const ApiService& service) : impl_(std::make_unique<Impl>(service)) {}

ApiServer::~ApiServer() { stop(); }

std::uint16_t ApiServer::start() {
    const auto& settings = impl_->service.settings();
    const tcp::endpoint endpoint(net::ip::make_address(settings.listen), settings.port);
    auto& acceptor = *impl_->acceptor;
    acceptor.open(endpoint.protocol());
    acceptor.set_option(net::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(net::socket_base::max_listen_connections);
    impl_->port = acceptor.local_endpoint().port();
    impl_->running = true;
    impl_->accept();
    for (auto& context : impl_->contexts) impl_->threads.emplace_back([&io = *context] { io.run(); });
    return impl_->port;
}

std::uint16_t ApiServer::port() const { return impl_->port; }

std::uint64_t ApiServer::acceptedConnections() const { return impl_->accepted.load(); }

void ApiServer::stop() {
    if (!impl_->running) return;
    impl_->running = false;
    for (auto& context : impl_->contexts) context->stop();
    for (auto& thread : impl_->threads) thread.join();
    impl_->threads.clear();
    beast::error_code ignored;
    impl_->acceptor->close(ignored);
}

}  // namespace api
