#include "server/room/RoomServer.h"

#include "server/room/ApiSettlement.h"
#include "server/room/PreRoomsClient.h"

#include "server/room/RoomService.h"
#include "server/room/ServerConnection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <thread>
#include <unordered_map>

namespace roomserver {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

std::shared_ptr<Settlement> makeSettlement(asio::io_context& io, const RoomServerSettings& settings) {
    if (settings.webApiUrl.empty()) return nullptr;
    ApiSettlement::Options options;
    options.url = settings.webApiUrl;
    options.serviceKey = settings.serviceKey;
    options.timeout = std::chrono::milliseconds(settings.settlementTimeoutMillis);
    return std::make_shared<ApiSettlement>(io, std::move(options));
}

// With a web API, every new table must be one of its offers, fetched from the address of these settings.
std::unique_ptr<PreRoomsClient> makeOffersClient(asio::io_context& io, const RoomServerSettings& settings,
                                                 const std::shared_ptr<TableOffers>& offers) {
    if (settings.webApiUrl.empty()) return nullptr;
    PreRoomsClient::Options options;
    options.url = settings.webApiUrl;
    options.refresh = std::chrono::seconds(settings.offersRefreshSeconds);
    options.timeout = std::chrono::milliseconds(settings.settlementTimeoutMillis);
    return std::make_unique<PreRoomsClient>(io, std::move(options), offers);
}

// Connections at once: the setting, kept below the descriptor limit with room for the server's own files
// and its calls to the web API, so a crowd of connections never leaves accept() failing.
std::size_t connectionCap(const RoomServerSettings& settings) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return settings.maxConnections;
    const auto descriptors = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t usable = descriptors > 256 ? descriptors - 64 : descriptors / 2;
    return std::min(settings.maxConnections, usable);
}

// A connection over a limit is told so in plain HTTP (one short write into an empty socket buffer, so it
// never blocks) and closed.
void refuseOverLimit(tcp::socket& socket) {
    static constexpr char kBusy[] =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(kBusy, sizeof kBusy - 1), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

// Whom the per-address limit counts: an IPv4 address, or an IPv6 network of 64 bits (one subscriber is
// handed a whole /64, so single IPv6 addresses would cost an attacker nothing).
asio::ip::address limitKey(const asio::ip::address& address) {
    if (!address.is_v6()) return address;
    const auto v6 = address.to_v6();
    if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6);
    auto bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return asio::ip::address_v6(bytes);
}

constexpr std::chrono::milliseconds kFirstAcceptPause{100};
constexpr std::chrono::milliseconds kLongestAcceptPause{1000};

}  // namespace

struct RoomServer::Impl {
    Impl(RoomServerSettings s, const ServerClock& clock)
        : settings(std::move(s)),
          settlement(makeSettlement(io, settings)),
          service(settings, clock, RoomService::defaultLogicFactory(settings, clock, settlement)),
          acceptor(io),
          timer(io),
          acceptPause(io),
          graceTimer(io),
          maxConnections(connectionCap(settings)),
          offersClient(makeOffersClient(io, settings, offers)) {
        if (offersClient) {
            service.setOffers(offers);
            offersClient->start();
        }
        const tcp::endpoint endpoint(asio::ip::make_address(settings.address),
                                     static_cast<unsigned short>(settings.port));
        acceptor.open(endpoint.protocol());
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
        port = acceptor.local_endpoint().port();
        accept();
        scheduleTick();
    }

    void accept() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            if (ec) {
                if (acceptor.is_open() && ec != asio::error::operation_aborted) pauseAccepting(ec);
                return;
            }
            acceptFailures = 0;
            admit(std::move(socket));
            accept();
        });
    }

    // accept() fails when descriptors run out (EMFILE, ENFILE) and would fail again at once: wait, longer
    // each time, instead of spinning.
    void pauseAccepting(const boost::system::error_code& ec) {
        auto pause = kFirstAcceptPause * (1 << std::min(acceptFailures, 4));
        pause = std::min(pause, kLongestAcceptPause);
        if (acceptFailures == 0)
            std::cerr << "rummy-room-server: accepting a connection failed (" << ec.message()
                      << "); pausing new connections\n";
        ++acceptFailures;
        acceptPause.expires_after(pause);
        acceptPause.async_wait([this](boost::system::error_code waited) {
            if (!waited && acceptor.is_open()) accept();
        });
    }

    void admit(tcp::socket socket) {
        boost::system::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        if (ec) return;  // gone already
        const asio::ip::address address = limitKey(remote.address());
        std::size_t& fromAddress = connectionsByAddress[address];
        if (connections.size() >= maxConnections || fromAddress >= settings.maxConnectionsPerAddress) {
            if (fromAddress == 0) connectionsByAddress.erase(address);
            noteRefusal();
            return refuseOverLimit(socket);
        }
        ++fromAddress;
        auto connection = ServerConnection::create(std::move(socket), service, settings,
                                                   [this, address](ServerConnection* c) { release(c, address); });
        connections.emplace(connection.get(), connection);
        connection->start();
    }

    void release(ServerConnection* connection, const asio::ip::address& address) {
        connections.erase(connection);
        if (auto it = connectionsByAddress.find(address); it != connectionsByAddress.end() && --it->second == 0)
            connectionsByAddress.erase(it);
        if (stopping && connections.empty()) io.stop();
    }

    // One line per thousand refusals: an operator sees a flood without the log growing with it.
    void noteRefusal() {
        if (refusals++ % 1000 == 0)
            std::cerr << "rummy-room-server: a connection over the connection limits was refused (" << refusals
                      << " so far)\n";
    }

    void scheduleTick() {
        timer.expires_after(std::chrono::milliseconds(settings.tickMillis));
        timer.async_wait([this](boost::system::error_code ec) {
            if (ec) return;
            service.tick();
            scheduleTick();
        });
    }

    // Every client is told the server is going away (close 1001); run() ends when they all are closed,
    // or after the grace period, which cuts the rest.
    void shutdown() {
        if (stopping) return;
        stopping = true;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        timer.cancel();
        acceptPause.cancel();
        if (offersClient) offersClient->stop();
        if (connections.empty()) return io.stop();
        for (auto& connection : liveConnections()) connection->goingAway();
        graceTimer.expires_after(std::chrono::milliseconds(settings.shutdownGraceMillis));
        graceTimer.async_wait([this](boost::system::error_code) {
            for (auto& connection : liveConnections()) connection->abort();
            io.stop();
        });
    }

    std::vector<std::shared_ptr<ServerConnection>> liveConnections() const {
        std::vector<std::shared_ptr<ServerConnection>> live;
        for (const auto& [raw, weak] : connections)
            if (auto connection = weak.lock()) live.push_back(std::move(connection));
        return live;
    }

    RoomServerSettings settings;
    asio::io_context io{1};
    // Before the service, which its tables use it from, and after io, whose thread it answers on.
    std::shared_ptr<Settlement> settlement;
    RoomService service;
    tcp::acceptor acceptor;
    asio::steady_timer timer;
    asio::steady_timer acceptPause;
    asio::steady_timer graceTimer;
    std::size_t maxConnections;
    int acceptFailures = 0;
    std::uint64_t refusals = 0;
    bool stopping = false;
    std::unordered_map<ServerConnection*, std::weak_ptr<ServerConnection>> connections;
    std::map<asio::ip::address, std::size_t> connectionsByAddress;
    std::shared_ptr<TableOffers> offers = std::make_shared<TableOffers>();
    std::unique_ptr<PreRoomsClient> offersClient;
    int port = 0;
    std::thread thread;
};

RoomServer::RoomServer(RoomServerSettings settings, const ServerClock& clock)
    : impl_(std::make_unique<Impl>(std::move(settings), clock)) {}

RoomServer::~RoomServer() {
    stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

int RoomServer::port() const { return impl_->port; }

Settlement* RoomServer::settlement() const { return impl_->settlement.get(); }

bool RoomServer::waitForOffers(std::chrono::milliseconds limit) const {
    if (!impl_->offersClient) return true;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!impl_->offers->loaded()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void RoomServer::run() { impl_->io.run(); }

void RoomServer::start() {
    impl_->thread = std::thread([this] { run(); });
}

void RoomServer::stop() {
    asio::post(impl_->io, [impl = impl_.get()] { impl->shutdown(); });
}

}  // namespace roomserver
