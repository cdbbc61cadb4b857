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

#include "server/api/ApiConnectionLimits.h"
#include "server/api/ApiWorkQueue.h"

namespace api {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

constexpr auto kIdleTimeout = std::chrono::seconds(30);
constexpr auto kDrainTimeout = std::chrono::seconds(2);
// A body may take body_seconds, plus a second for every this many bytes it declared.
constexpr std::size_t kBodyBytesPerSecond = 64 * 1024;
// When accept fails (out of descriptors, say), the server waits this long before trying again, doubling
// up to kAcceptPauseMax, instead of spinning on the failure.
constexpr auto kAcceptPauseMin = std::chrono::milliseconds(100);
constexpr auto kAcceptPauseMax = std::chrono::milliseconds(1000);
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// How much of a refused body is read and thrown away so the client sees the 413 instead of a reset.
constexpr std::size_t kDrainLimit = 64 * 1024 * 1024;

// One client connection: read a request, have a worker answer it, write the answer, and again while the
// client keeps it alive. Only reading and writing happen on the network thread.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, const ApiService& service, ApiWorkQueue& workers, ApiWorkQueue* readers,
            ApiConnectionLimits& limits, std::string address)
        : stream_(std::move(socket)),
          service_(service),
          workers_(workers),
          readers_(readers),
          limits_(limits),
          address_(std::move(address)),
          addressKey_(ApiConnectionLimits::addressKey(address_)) {}

    ~Session() {
        releaseBody();
        limits_.leave(addressKey_);
    }

    void start() {
        // The accept handler runs on the first context's thread, while this socket may belong to
        // another. Dispatching to the socket's executor moves the work there before the first
        // read, so Session needs no locks.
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
        // Compares whole categories, since the parser's errors share one. A closed or cut-off
        // connection is reported in that category too, hence the two exceptions.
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
        // A chunked body may grow to the limit, so that much is set aside for it.
        const auto declared = parser_->content_length() ? static_cast<std::size_t>(*parser_->content_length()) : limit;
        if (!parser_->is_done() && !reserveBody(declared)) return refuseAndDrain(ApiService::busy(), request.version());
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

    bool reserveBody(std::size_t bytes) {
        if (!limits_.reserveBody(bytes)) return false;
        reserved_ = bytes;
        return true;
    }

    void releaseBody() {
        if (reserved_ != 0) limits_.releaseBody(reserved_);
        reserved_ = 0;
    }

    void readBody() {
        const auto seconds = service_.settings().bodySeconds + reserved_ / kBodyBytesPerSecond;
        stream_.expires_after(std::chrono::seconds(seconds));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void onRequest(beast::error_code ec) {
        if (ec == http::error::body_limit) return refuseTooLarge(11);
        if (isParseError(ec)) return refuseAndClose(ApiService::badHttp());
        if (ec) return close();
        auto& request = parser_->get();
        ApiRequest apiRequest{std::string(request.method_string()),
                              std::string(request.target()),
                              std::string(request[http::field::content_type]),
                              std::string(request[http::field::authorization]),
                              std::move(request.body()),
                              std::string(request["X-Service-Key"]),
                              address_};
        const auto version = request.version();
        const bool keepAlive = request.keep_alive();
        // A read that waits for nothing is answered here: handing it to a worker and the answer back
        // would cost more than the read itself. Everything that may wait takes its turn in the queue.
        if (auto answer = service_.answerAtOnce(apiRequest)) {
            releaseBody();
            // A client that does not read its answer is dropped after the idle time, as one that sends nothing.
            stream_.expires_after(kIdleTimeout);
            return send(*answer, version, keepAlive);
        }
        // No timer runs while the worker has the request: the client is waiting for us, not we for it.
        stream_.expires_never();
        auto& queue = readers_ != nullptr && service_.isQuickRead(apiRequest) ? *readers_ : workers_;
        const bool queued = queue.tryPost(
            addressKey_, [self = shared_from_this(), apiRequest = std::move(apiRequest), version, keepAlive] {
                auto reply = std::make_shared<ApiReply>(self->service_.handle(apiRequest));
                net::post(self->stream_.get_executor(), [self, reply, version, keepAlive] {
                    self->releaseBody();
                    self->send(*reply, version, keepAlive);
                });
            });
        if (queued) return;
        releaseBody();
        send(ApiService::busy(), version, keepAlive);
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

    // After a header or parse error it is unclear where the next request would begin, so the
    // connection cannot be reused.
    void refuseAndClose(const ApiReply& reply) { send(reply, 11, false); }

    void refuseTooLarge(unsigned version) { refuseAndDrain(ApiService::tooLarge(), version); }

    // Answers before the body is read, then reads and drops what the client still sends, so it sees the
    // answer instead of a reset.
    void refuseAndDrain(const ApiReply& reply, unsigned version) {
        response_.emplace(static_cast<http::status>(reply.httpStatus), version);
        response_->set(http::field::server, "rummy-api");
        response_->set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers) response_->set(name, value);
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
        if (scratch_.empty()) scratch_.resize(16 * 1024);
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
        // Errors are ignored because the peer may have closed first, and nothing more can be done
        // with the socket.
        beast::error_code ignored;
        stream_.socket().close(ignored);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    const ApiService& service_;
    ApiWorkQueue& workers_;
    // The quick reads' own workers, when the storage's reads wait (nullptr when they are answered at once).
    ApiWorkQueue* readers_;
    ApiConnectionLimits& limits_;
    const std::string address_;
    const std::string addressKey_;
    // Bytes of bodies in flight this connection holds, from its request's header until the answer.
    std::size_t reserved_ = 0;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> response_;
    // Only a refused connection's drain needs it, so an idle connection does not carry it.
    std::vector<char> scratch_;
    std::size_t drained_ = 0;
};

}  // namespace

// One io_context per network thread, each run by its own thread: a connection stays on one thread. The
// operations run on the workers (ApiWorkQueue), which post the answer back to the connection's thread.
struct ApiServer::Impl {
    explicit Impl(const ApiService& s)
        : service(s),
          limits(static_cast<std::size_t>(s.settings().maxConnections),
                 static_cast<std::size_t>(s.settings().maxConnectionsPerAddress), s.settings().bodiesInFlight) {
        for (int i = 0; i < s.settings().threads; ++i) {
            contexts.push_back(std::make_unique<net::io_context>(1));
            guards.emplace_back(net::make_work_guard(*contexts.back()));
        }
        acceptor.emplace(*contexts.front());
        acceptPause.emplace(*contexts.front());
    }

    void accept() {
        auto& context = *contexts[next++ % contexts.size()];
        acceptor->async_accept(context, [this](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted || !acceptor->is_open()) return;
            if (ec) return pauseAccepting(ec);
            pause = kAcceptPauseMin;
            admit(std::move(socket));
            accept();
        });
    }

    // Out of descriptors or memory, accept fails at once again and again: wait instead, so the threads
    // keep serving the connections that are open (and one of them may close and free a descriptor).
    void pauseAccepting(beast::error_code ec) {
        ++acceptFailures;
        if (acceptFailures == 1 || acceptFailures % 100 == 0)
            std::cerr << "rummy-api: cannot accept connections (" << ec.message() << "); trying again shortly\n";
        acceptPause->expires_after(pause);
        pause = std::min(pause * 2, kAcceptPauseMax);
        acceptPause->async_wait([this](beast::error_code waitError) {
            if (!waitError && acceptor->is_open()) accept();
        });
    }

    void admit(tcp::socket socket) {
        beast::error_code ec;
        const auto endpoint = socket.remote_endpoint(ec);
        const auto address = ec ? std::string() : endpoint.address().to_string();
        if (!limits.admit(ApiConnectionLimits::addressKey(address))) return refuseConnection(std::move(socket));
        ++accepted;
        socket.set_option(tcp::no_delay(true), ec);
        std::make_shared<Session>(std::move(socket), service, *workers, readers.get(), limits, address)->start();
    }

    // Over a connection limit: a short busy answer the kernel takes at once, then closed.
    static void refuseConnection(tcp::socket socket) {
        static const std::string answer =
            "HTTP/1.1 503 Service Unavailable\r\nServer: rummy-api\r\nRetry-After: 1\r\n"
            "Content-Type: application/json; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
            std::to_string(ApiService::busy().body.size()) + "\r\n\r\n" + ApiService::busy().body;
        beast::error_code ignored;
        socket.non_blocking(true, ignored);
        socket.write_some(net::buffer(answer), ignored);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    const ApiService& service;
    ApiConnectionLimits limits;
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptPause;
    std::chrono::milliseconds pause = kAcceptPauseMin;
    std::uint64_t acceptFailures = 0;
    std::unique_ptr<ApiWorkQueue> workers;
    std::unique_ptr<ApiWorkQueue> readers;
    std::vector<std::thread> threads;
    std::size_t next = 0;
    std::uint16_t port = 0;
    // Atomic because the accept handler raises it while other threads may call
    // acceptedConnections.
    std::atomic<std::uint64_t> accepted{0};
    bool running = false;
};

ApiServer::ApiServer(const ApiService& service) : impl_(std::make_unique<Impl>(service)) {}

// The threads must be joined before Impl goes, since destroying a joinable std::thread ends the
// program.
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
    const auto workers = settings.workerCount();
    // Each address may fill a quarter of the queue, so a flood from one leaves room for everyone else.
    const auto queueLimit = static_cast<std::size_t>(settings.queueLimit);
    const auto perAddress = std::max<std::size_t>(1, queueLimit / 4);
    const auto addressWorkers = static_cast<std::size_t>(settings.addressWorkerCount());
    impl_->workers = std::make_unique<ApiWorkQueue>(workers, queueLimit, perAddress, addressWorkers);
    // Where a read waits for the database (over the network), the quick reads get workers of their own: they
    // wait neither behind hashing and writes nor on a network thread. Such a worker mostly waits for the
    // database's answer and needs no memory for hashing, so there are two per worker core; one address may
    // keep the same share of them busy.
    if (!impl_->service.answersQuickReadsAtOnce())
        impl_->readers = std::make_unique<ApiWorkQueue>(2 * workers, queueLimit, perAddress, 2 * addressWorkers);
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
    // The workers first: a running operation still posts its answer to a live network thread.
    impl_->workers->stop();
    if (impl_->readers) impl_->readers->stop();
    for (auto& context : impl_->contexts) context->stop();
    for (auto& thread : impl_->threads) thread.join();
    impl_->threads.clear();
    beast::error_code ignored;
    impl_->acceptor->close(ignored);
}

}  // namespace api
