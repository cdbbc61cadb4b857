#include "server/room/RoomServer.h"

#include "server/room/ApiSettlement.h"
#include "server/room/PreRoomsClient.h"

#include "server/room/LinkWatch.h"
#include "server/room/RoomService.h"
#include "server/room/SerializedSettlement.h"
#include "server/room/ServerConnection.h"
#include "server/room/ServiceGate.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace roomserver {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

std::shared_ptr<Settlement> makeSettlement(asio::io_context& io, const RoomServerSettings& settings) {
    // Null tells the tables that there is no web API to settle with.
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

// The cores this process may run on (its affinity mask), at least one.
std::size_t usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// How often a lane without tables is ticked, and how far past a step of the wall clock a tick is set so
// that the step has surely turned over when the rooms read the clock.
constexpr std::chrono::milliseconds kIdleTick{100};
constexpr std::chrono::microseconds kPastTheTurn{20};

constexpr std::chrono::milliseconds kFirstAcceptPause{100};
constexpr std::chrono::milliseconds kLongestAcceptPause{1000};

// One event loop: its thread, its share of the connections and rooms, its tick and its keep-alive watch.
struct Loop {
    Loop(std::size_t i, const RoomServerSettings& settings)
        : index(i), tickTimer(io), watch(io, std::chrono::seconds(settings.idleTimeoutSeconds)) {}

    std::size_t index;
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    asio::steady_timer tickTimer;
    LinkWatch watch;
    ConnectionHome home;
    std::thread thread;
};

std::vector<std::unique_ptr<Loop>> makeLoops(const RoomServerSettings& settings) {
    std::vector<std::unique_ptr<Loop>> loops;
    const std::size_t count = settings.threads > 0 ? settings.threads : usableCores();
    for (std::size_t i = 0; i < count; ++i) loops.push_back(std::make_unique<Loop>(i, settings));
    return loops;
}

std::vector<asio::io_context*> contextsOf(const std::vector<std::unique_ptr<Loop>>& loops) {
    std::vector<asio::io_context*> contexts;
    for (const auto& loop : loops) contexts.push_back(&loop->io);
    return contexts;
}

}  // namespace

struct RoomServer::Impl {
    Impl(RoomServerSettings s, const ServerClock& clock)
        : settings(std::move(s)),
          loops(makeLoops(settings)),
          gate(contextsOf(loops)),
          settlement(makeSettlement(home(), settings)),
          tableSettlement(settlement
                              ? std::make_shared<SerializedSettlement>(
                                    settlement, home(), [this](std::function<void()> call) { underService(call); })
                              : nullptr),
          service(settings, clock, RoomService::defaultLogicFactory(settings, clock, tableSettlement)),
          acceptor(home()),
          acceptPause(home()),
          graceTimer(home()),
          maxConnections(connectionCap(settings)),
          offersClient(makeOffersClient(home(), settings, offers)) {
        service.setLanes(loops.size());
        for (auto& loop : loops) loop->home = ConnectionHome{&gate, loop->index, &loop->watch};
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
        for (auto& loop : loops) {
            scheduleTick(*loop, true);
            loop->watch.start();
        }
    }

    // The web API's clients and the acceptor live on the first loop.
    asio::io_context& home() { return loops.front()->io; }

    void underService(const std::function<void()>& call) { gate.run(call); }

    void accept() {
        // Each new connection goes to the next loop in turn, its socket made on that loop.
        Loop& target = *loops[nextLoop++ % loops.size()];
        acceptor.async_accept(target.io, [this, &target](boost::system::error_code ec, tcp::socket socket) {
            if (ec) {
                if (acceptor.is_open() && ec != asio::error::operation_aborted) pauseAccepting(ec);
                return;
            }
            acceptFailures = 0;
            admit(std::move(socket), target);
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

    void admit(tcp::socket socket, Loop& loop) {
        boost::system::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        if (ec) return;  // gone already
        const asio::ip::address address = limitKey(remote.address());
        std::shared_ptr<ServerConnection> connection;
        {
            std::lock_guard lock(admission);
            std::size_t& fromAddress = connectionsByAddress[address];
            if (connections.size() >= maxConnections || fromAddress >= settings.maxConnectionsPerAddress) {
                if (fromAddress == 0) connectionsByAddress.erase(address);
                noteRefusal();
                return refuseOverLimit(socket);
            }
            ++fromAddress;
            connection = ServerConnection::create(
                std::move(socket), service, settings, [this, address](ServerConnection* c) { release(c, address); },
                &loop.home);
            connections.emplace(connection.get(), Admitted{connection, &loop});
        }
        asio::post(loop.io, [connection] { connection->start(); });
    }

    // On the connection's loop, when it has ended.
    void release(ServerConnection* connection, const asio::ip::address& address) {
        bool last = false;
        {
            std::lock_guard lock(admission);
            connections.erase(connection);
            if (auto it = connectionsByAddress.find(address); it != connectionsByAddress.end() && --it->second == 0)
                connectionsByAddress.erase(it);
            last = stopping && connections.empty();
        }
        if (last) stopLoops();
    }

    // One line per thousand refusals: an operator sees a flood without the log growing with it.
    void noteRefusal() {
        if (refusals++ % 1000 == 0)
            std::cerr << "rummy-room-server: a connection over the connection limits was refused (" << refusals
                      << " so far)\n";
    }

    // Each loop ticks its own lane of rooms just after each step of the wall clock turns over: a room's
    // slot falls due on a millisecond of that clock, so a tick that comes at once keeps the wait short.
    // A lane without tables to tick is looked at only often enough to expire what fell due.
    void scheduleTick(Loop& loop, bool tables) {
        using namespace std::chrono;
        const auto step = tables ? milliseconds(settings.tickMillis) : kIdleTick;
        const auto wall = system_clock::now().time_since_epoch();
        const auto untilNext = step - wall % step + kPastTheTurn;
        loop.tickTimer.expires_after(duration_cast<steady_clock::duration>(untilNext));
        loop.tickTimer.async_wait([this, &loop](boost::system::error_code ec) {
            if (ec || stopped) return;
            bool busy = false;
            gate.run([&] {
                service.tick(loop.index);
                busy = service.laneHasTables(loop.index);
            });
            scheduleTick(loop, busy);
        });
    }

    // Every client is told the server is going away (close 1001); run() ends when they all are closed,
    // or after the grace period, which cuts the rest. On the first loop.
    void shutdown() {
        if (stopping) return;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        acceptPause.cancel();
        if (offersClient) offersClient->stop();
        stopped = true;
        for (auto& loop : loops)
            asio::post(loop->io, [&loop = *loop] {
                loop.tickTimer.cancel();
                loop.watch.stop();
            });
        const auto live = liveConnections();
        {
            std::lock_guard lock(admission);
            stopping = true;
            if (connections.empty()) return stopLoops();
        }
        for (const auto& [connection, loop] : live) asio::post(loop->io, [c = connection] { c->goingAway(); });
        graceTimer.expires_after(std::chrono::milliseconds(settings.shutdownGraceMillis));
        graceTimer.async_wait([this](boost::system::error_code) {
            for (const auto& [connection, loop] : liveConnections())
                asio::post(loop->io, [c = connection] { c->abort(); });
            // After the aborts: each loop runs its own before it sees the stop.
            for (auto& loop : loops) asio::post(loop->io, [&loop = *loop] { loop.io.stop(); });
        });
    }

    void stopLoops() {
        for (auto& loop : loops) {
            loop->work.reset();
            loop->io.stop();
        }
    }

    std::vector<std::pair<std::shared_ptr<ServerConnection>, Loop*>> liveConnections() {
        std::lock_guard lock(admission);
        std::vector<std::pair<std::shared_ptr<ServerConnection>, Loop*>> live;
        for (const auto& [raw, admitted] : connections)
            if (auto connection = admitted.connection.lock()) live.emplace_back(std::move(connection), admitted.loop);
        return live;
    }

    void run() {
        for (std::size_t i = 1; i < loops.size(); ++i)
            loops[i]->thread = std::thread([&loop = *loops[i]] { runLoop(loop); });
        runLoop(*loops.front());
        for (auto& loop : loops)
            if (loop->thread.joinable()) loop->thread.join();
    }

    static void runLoop(Loop& loop) {
        ServiceGate::enterLoop(loop.index);
        loop.io.run();
        ServiceGate::enterLoop(ServiceGate::kNoLoop);
    }

    struct Admitted {
        std::weak_ptr<ServerConnection> connection;
        Loop* loop;
    };

    RoomServerSettings settings;
    // First: every socket, timer and client below lives on one of them.
    std::vector<std::unique_ptr<Loop>> loops;
    ServiceGate gate;
    // Before the service, which its tables use it from.
    std::shared_ptr<Settlement> settlement;
    std::shared_ptr<Settlement> tableSettlement;
    RoomService service;
    tcp::acceptor acceptor;
    asio::steady_timer acceptPause;
    asio::steady_timer graceTimer;
    std::size_t maxConnections;
    std::size_t nextLoop = 0;
    int acceptFailures = 0;
    std::uint64_t refusals = 0;
    std::atomic<bool> stopped{false};
    // The connections, from any loop.
    std::mutex admission;
    bool stopping = false;
    std::unordered_map<ServerConnection*, Admitted> connections;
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

void RoomServer::run() { impl_->run(); }

void RoomServer::start() {
    // Call it once: assigning to a std::thread that is still joinable ends the process.
    impl_->thread = std::thread([this] { run(); });
}

void RoomServer::stop() {
    asio::post(impl_->home(), [impl = impl_.get()] { impl->shutdown(); });
}

}  // namespace roomserver
