#include "server/room/RoomServer.h"

#include "server/room/ApiSettlement.h"
#include "server/room/PreRoomsClient.h"

#include "server/room/RoomService.h"
#include "server/room/ServerConnection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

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

}  // namespace

struct RoomServer::Impl {
    Impl(RoomServerSettings s, const ServerClock& clock)
        : settings(std::move(s)),
          settlement(makeSettlement(io, settings)),
          service(settings, clock, RoomService::defaultLogicFactory(settings, clock, settlement)),
          acceptor(io),
          timer(io),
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
                if (acceptor.is_open() && ec != asio::error::operation_aborted) accept();
                return;
            }
            auto connection = ServerConnection::create(std::move(socket), service, settings,
                                                       [this](ServerConnection* c) { connections.erase(c); });
            connections.emplace(connection.get(), connection);
            connection->start();
            accept();
        });
    }

    void scheduleTick() {
        timer.expires_after(std::chrono::milliseconds(settings.tickMillis));
        timer.async_wait([this](boost::system::error_code ec) {
            if (ec) return;
            service.tick();
            scheduleTick();
        });
    }

    void shutdown() {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        timer.cancel();
        if (offersClient) offersClient->stop();
        auto open = connections;
        for (auto& [raw, weak] : open)
            if (auto connection = weak.lock()) connection->abort();
        io.stop();
    }

    RoomServerSettings settings;
    asio::io_context io{1};
    // Before the service, which its tables use it from, and after io, whose thread it answers on.
    std::shared_ptr<Settlement> settlement;
    RoomService service;
    tcp::acceptor acceptor;
    asio::steady_timer timer;
    std::unordered_map<ServerConnection*, std::weak_ptr<ServerConnection>> connections;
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
