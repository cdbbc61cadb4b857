// Load generator for the room server (and for the bare echo harness it is compared with).
//
//   rummy-roomload room --port P --server-pid PID [--rooms 2000] [--seats 6] [--seconds 20]
//   rummy-roomload tables --port P --server-pid PID [--rooms 200] [--clock-scale 100] [--seconds 20]
//   rummy-roomload echo --port P --server-pid PID [--connections 12000] [--interval-ms 720] [--seconds 20]
//   rummy-roomload fanout --port P --server-pid PID [--rooms 2000] [--seats 6] [--seconds 20]
//
// Room mode: every connection authenticates with a token signed with RUMMY_ROOM_TOKEN_SECRET, one member per
// room creates a "load" room (the server must run with --bench-rooms) and all join it; the server then
// broadcasts a message to each room once a second, stamped with the millisecond its tick was due on the
// server's (wall) clock, and one member per room chats every 3 s, stamped with this process's steady clock.
// Before connecting it checks that both sides may open a descriptor per connection. It reports send-to-delivery latency per kind and for all deliveries, the CPU of the server and of this
// load generator over the window, and the server's memory per connection with its sockets' kernel memory.
#include "protocol/Operation.h"
#include "protocol/ResultCode.h"
#include "server/auth/SessionToken.h"
#include "tools/roomload/DescriptorBudget.h"
#include "tools/roomload/LoadClient.h"
#include "tools/roomload/LoadReport.h"
#include "tools/roomload/ProcessFigures.h"
#include "tools/roomload/SocketMemory.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <nlohmann/json.hpp>

#include <sched.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

// The cores this process may run on (its affinity), at least 1.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

struct Options {
    std::string mode;
    unsigned short port = 0;
    int serverPid = 0;
    int rooms = 2000;
    int clockScale = 1;
    int seats = 6;
    int connections = 12000;
    int intervalMs = 720;
    int seconds = 20;
    int warmupSeconds = 5;
    int threads = std::min(8, usableCores());
    std::string apiKey = "load-key";
};

constexpr const char* kUsage =
    "usage: rummy-roomload room --port P --server-pid PID [--rooms 2000] [--seats 6] [--seconds 20]\n"
    "       rummy-roomload tables --port P --server-pid PID [--rooms 200] [--clock-scale 100] [--seconds 20]\n"
    "       rummy-roomload echo --port P --server-pid PID [--connections 12000] [--interval-ms 720] [--seconds 20]\n"
    "       rummy-roomload fanout --port P --server-pid PID [--rooms 2000] [--seats 6] [--seconds 20]\n"
    "       rummy-roomload quiet --port P --server-pid PID [--connections 12000] [--seconds 20]\n"
    "\n"
    "Puts a load on a room server (room, tables) or on the bare yardstick rummy-room-echo (echo, fanout) on\n"
    "127.0.0.1 and reports the delivery latency per kind, the CPU of the server and of the load generator,\n"
    "and the server's memory per connection with its sockets' kernel memory.\n"
    "tools/roomload/run-load.sh BUILD_DIR runs both, one after the other.\n"
    "\n"
    "  room              connections sign in with tokens signed with RUMMY_ROOM_TOKEN_SECRET and the key\n"
    "                    RUMMY_ROOM_API_KEY (else --api-key); the server must run with --bench-rooms\n"
    "  tables            one connection per room creates a six-seat practice table (\"rummy\") and watches it;\n"
    "                    the server must run with --bench-rooms, RUMMY_ROOM_BOT_TABLES=1 and\n"
    "                    RUMMY_ROOM_CLOCK_SCALE equal to --clock-scale; reports the moves and how late each\n"
    "                    turn's \"TIME\" arrives against the turn's first one (tools/tableload/run-tables.sh)\n"
    "  echo              each connection sends a stamped frame every --interval-ms\n"
    "  fanout            the room load without the protocol, against rummy-room-echo --fanout --every-ms\n"
    "                    (the room server's RUMMY_ROOM_BENCH_INTERVAL_MS): the bare cost of the same writes\n"
    "  quiet             connections sign in as in room and then stay silent: what idle links cost the server\n"
    "  --port P          the server's port on 127.0.0.1\n"
    "  --server-pid PID  the server's process, for its CPU and memory figures (0: none)\n"
    "  --rooms N         rooms, each of --seats connections (room and fanout modes)\n"
    "  --connections N   connections (echo and quiet modes)\n"
    "  --clock-scale K   the server's clock scale (tables mode)\n"
    "  --seconds N       how long the measured window lasts (default 20)\n"
    "  --warmup N        seconds of load before the window opens (default 5)\n"
    "  --threads N       the load generator's threads (default: the cores it may use, at most 8)\n"
    "  --api-key KEY     the room server's application key (default load-key)\n"
    "  --help, -h        print this and exit\n";

// Accepts a value only if the whole text is a number of zero or more. "20s", "-1" and "abc" all
// reach the throw at the end, so the user gets one message that names the option.
int number(const std::string& key, const std::string& value) {
    try {
        std::size_t used = 0;
        const int parsed = std::stoi(value, &used);
        if (used == value.size() && parsed >= 0) return parsed;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(key + " needs a whole number, not \"" + value + "\"");
}

Options parse(int argc, char** argv) {
    Options o;
    if (argc < 2) throw std::invalid_argument("say which load: room, tables, echo, fanout or quiet");
    o.mode = argv[1];
    if (o.mode != "room" && o.mode != "echo" && o.mode != "tables" && o.mode != "fanout" && o.mode != "quiet")
        throw std::invalid_argument("the load is room, tables, echo, fanout or quiet, not \"" + o.mode + "\"");
    if (argc % 2 != 0) throw std::invalid_argument(std::string(argv[argc - 1]) + " needs a value");
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--port")
            o.port = static_cast<unsigned short>(number(key, value));
        else if (key == "--server-pid")
            o.serverPid = number(key, value);
        else if (key == "--rooms")
            o.rooms = number(key, value);
        else if (key == "--clock-scale")
            o.clockScale = number(key, value);
        else if (key == "--seats")
            o.seats = number(key, value);
        else if (key == "--connections")
            o.connections = number(key, value);
        else if (key == "--interval-ms")
            o.intervalMs = number(key, value);
        else if (key == "--seconds")
            o.seconds = number(key, value);
        else if (key == "--warmup")
            o.warmupSeconds = number(key, value);
        else if (key == "--threads")
            o.threads = number(key, value);
        else if (key == "--api-key")
            o.apiKey = value;
        else
            throw std::invalid_argument("unknown option " + key);
    }
    if (const char* key = std::getenv("RUMMY_ROOM_API_KEY")) o.apiKey = key;
    if (o.port == 0) throw std::invalid_argument("--port needs the port the server listens on");
    if (o.threads < 1) throw std::invalid_argument("--threads needs at least 1");
    if (o.mode == "tables") o.seats = 1;
    if (o.clockScale < 1) throw std::invalid_argument("--clock-scale needs at least 1");
    return o;
}

// CPU seconds of a process so far (0: none asked for).
double cpuSeconds(int pid) {
    return static_cast<double>(ProcessFigures::cpuTicksOf(pid).value_or(0)) * ProcessFigures::secondsPerTick();
}

class LoadRun {
public:
    // The threads start last, because each holds a reference to an element of ios_ that a growing
    // vector would move. The guards come before them: without one, run() would return at once for
    // lack of work.
    explicit LoadRun(Options o) : options_(std::move(o)), stats_(options_.threads) {
        for (int i = 0; i < options_.threads; ++i) ios_.push_back(std::make_unique<asio::io_context>(1));
        for (auto& io : ios_) guards_.emplace_back(asio::make_work_guard(*io));
        for (auto& io : ios_) threads_.emplace_back([&io] { io->run(); });
    }

    // The threads are joined here, before any member is destroyed, because their handlers use the
    // clients, the statistics and measuring_.
    ~LoadRun() {
        for (auto& io : ios_) io->stop();
        for (auto& t : threads_) t.join();
    }

    int run() {
        const bool rooms = options_.mode != "echo" && options_.mode != "quiet";
        const int total = rooms ? options_.rooms * options_.seats : options_.connections;
        if (!descriptorsSuffice(static_cast<std::uint64_t>(total))) return 1;
        const int server = options_.serverPid;
        LoadReport::Memory memory;
        memory.residentIdleKiB = server ? ProcessFigures::residentKiBOf(server) : 0;
        memory.machineTcpBytesBefore = SocketMemory::machineTcpBytes();
        memory.socketStructuresBefore = SocketMemory::machineSocketStructureBytes();
        if (!openAll(total)) return 1;
        if (options_.mode == "tables")
            for (auto& client : clients_) client->watchTable(1'000'000'000LL / options_.clockScale);
        if (options_.mode == "fanout")
            joinGroups();
        else if (rooms && !seatEveryone())
            return 1;
        std::cout << "connections " << clients_.size() << " open" << std::endl;

        if (options_.mode == "room" || options_.mode == "fanout")
            startChats();
        else if (options_.mode == "echo")
            startEchoes();
        std::this_thread::sleep_for(std::chrono::seconds(options_.warmupSeconds));
        const double server0 = server ? cpuSeconds(server) : 0, own0 = cpuSeconds(0);
        const auto start = Clock::now();
        measuring_ = true;
        std::this_thread::sleep_for(std::chrono::seconds(options_.seconds));
        measuring_ = false;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double server1 = server ? cpuSeconds(server) : 0, own1 = cpuSeconds(0);
        memory.connections = clients_.size();
        memory.residentLoadedKiB = server ? ProcessFigures::residentKiBOf(server) : 0;
        memory.serverSocketBytes = SocketMemory::serverSideBytes(options_.port);
        memory.machineTcpBytesAfter = SocketMemory::machineTcpBytes();
        memory.socketStructuresAfter = SocketMemory::machineSocketStructureBytes();
        LoadReport report(elapsed);
        if (server) report.addProcess(serverRole(), server, server1 - server0);
        report.addProcess("load generator", static_cast<int>(getpid()), own1 - own0);
        if (server) report.setMemory(memory);
        addFigures(report);
        report.write(std::cout);
        return 0;
    }

private:
    // Both ends need a descriptor per link: says what to raise before anything is opened.
    bool descriptorsSuffice(std::uint64_t connections) {
        const std::uint64_t needed = DescriptorBudget::neededFor(connections);
        auto missing = DescriptorBudget::reserveOwn(needed);
        if (!missing && options_.serverPid) missing = DescriptorBudget::checkProcess(options_.serverPid, needed);
        if (missing) std::cerr << "rummy-roomload: " << connections << " connections: " << *missing << std::endl;
        return !missing;
    }

    // This and statsFor must pick the same thread for an index, which they do because both vectors
    // have one entry per thread. With 4 threads, client 6 uses entry 2 of each.
    asio::io_context& ioFor(std::size_t index) { return *ios_[index % ios_.size()]; }
    LoadThreadStats& statsFor(std::size_t index) { return stats_[index % stats_.size()]; }

    // Runs `start` for every index with at most `inFlight` unfinished, then waits for all.
    bool forEach(std::size_t count, std::size_t inFlight,
                 const std::function<void(std::size_t, std::function<void(bool)>)>& start) {
        // Atomic because the callbacks count on the io threads while this one polls.
        std::atomic<std::size_t> finished{0}, failed{0};
        // i minus finished is the number still in flight. With a limit of 256, index 300 waits
        // until 45 are done, so a large run does not hit the server with all its handshakes at
        // once.
        for (std::size_t i = 0; i < count; ++i) {
            while (i - finished.load() >= inFlight) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // i is captured by value, since the loop has moved on by the time the handler runs.
            asio::post(ioFor(i), [&, i] {
                start(i, [&](bool ok) {
                    // The failure is counted before the finish, so once finished reaches count no
                    // failure can still be missing.
                    if (!ok) ++failed;
                    ++finished;
                });
            });
        }
        // The 120 s run from the last start, not from the first.
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (finished.load() < count && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (failed || finished.load() < count)
            std::cerr << failed.load() << " failed, " << count - finished.load() << " unfinished" << std::endl;
        return failed == 0 && finished.load() == count;
    }

    bool openAll(int total) {
        clients_.resize(static_cast<std::size_t>(total));
        return forEach(clients_.size(), 256, [this](std::size_t i, std::function<void(bool)> done) {
            clients_[i] = std::make_shared<LoadClient>(ioFor(i), statsFor(i), measuring_);
            auto client = clients_[i];
            client->open(options_.port, [this, i, client, done](bool ok) {
                if (!ok || options_.mode == "echo" || options_.mode == "fanout") return done(ok);
                const std::string user = std::to_string(500000 + i);
                const char* secret = std::getenv("RUMMY_ROOM_TOKEN_SECRET");
                const auto token = SessionToken::issue(user, std::time(nullptr) + 3600, secret ? secret : "");
                const auto frame = nlohmann::json{
                    {"id", 1},
                    {"op", protocol::Operation::Connect},
                    {"user", user},
                    {"auth", token},
                    {"appKey",
                     options_.apiKey}}.dump();
                client->request(frame, [done](int result, const std::string& answer) {
                    if (result != protocol::ResultCode::Success) std::cerr << "connect: " << answer << std::endl;
                    done(result == protocol::ResultCode::Success);
                });
            });
        });
    }

    // Works in two rounds, creating all the rooms and then joining them. The second needs the ids
    // that the first stores in roomIds_, and forEach returns only when its round is over, so no
    // join can meet an empty id.
    bool seatEveryone() {
        roomIds_.resize(static_cast<std::size_t>(options_.rooms));
        const auto seats = static_cast<std::size_t>(options_.seats);
        const bool created = forEach(roomIds_.size(), 256, [this, seats](std::size_t r, std::function<void(bool)> done) {
            // A table mode room is a six-seat practice table ("GameType" 3) that its creator watches.
            const bool tables = options_.mode == "tables";
            const std::string frame =
                R"({"id":2,"op":")" + std::string(protocol::Operation::CreateRoom) + R"(","name":")" +
                (tables ? "rummy" : "load") + R"(","owner":"game","maxUsers":)" + std::to_string(tables ? 6 : seats) +
                (tables
                     ? R"(,"properties":{"GameType":"3","Table":"6","Verient":"1","VerientType":"0","GameMode":"0","Price":"0"}})"
                     : R"(,"properties":{"Table":"6"}})");
            // The creator's thread must run its request: post to it.
            asio::post(ioFor(r * seats), [this, r, seats, frame, done] {
                // forEach posted by room number, but the creator is client r * seats. With 6 seats
                // and 4 threads, room 1 was started on thread 1 while its creator, client 6, lives
                // on thread 2.
                clients_[r * seats]->request(frame, [this, r, done](int result, const std::string& answer) {
                    if (result == protocol::ResultCode::Success)
                        roomIds_[r] = nlohmann::json::parse(answer)["room"]["id"];
                    done(result == protocol::ResultCode::Success);
                });
            });
        });
        if (!created) return false;
        // The creators join as well. Integer division maps clients to rooms: with six seats,
        // clients 6 to 11 go to room 1.
        return forEach(clients_.size(), 256, [this, seats](std::size_t i, std::function<void(bool)> done) {
            const std::string frame = R"({"id":3,"op":")" + std::string(protocol::Operation::JoinRoom) +
                                      R"(","room":")" + roomIds_[i / seats] + "\"}";
            // Needs no extra post, since forEach already runs index i on client i's thread.
            clients_[i]->request(
                frame, [done](int result, const std::string&) { done(result == protocol::ResultCode::Success); });
        });
    }

    // The fan-out yardstick's rooms: each connection names its group, as many to a group as to a room.
    void joinGroups() {
        const auto seats = static_cast<std::size_t>(options_.seats);
        for (std::size_t i = 0; i < clients_.size(); ++i)
            asio::post(ioFor(i), [client = clients_[i], group = i / seats] { client->joinFanoutGroup(group); });
    }

    // One member per room chats every 3 s, the members taking turns; rooms are spread over the 3 s.
    void startChats() {
        const auto seats = static_cast<std::size_t>(options_.seats);
        const auto rooms = static_cast<std::size_t>(options_.rooms);
        for (std::size_t r = 0; r < rooms; ++r) {
            const auto offset = std::chrono::milliseconds(static_cast<long>(r * 3000 / rooms));
            repeat(r * seats, offset, std::chrono::milliseconds(3000),
                   [this, r, seats, turn = std::size_t{0}]() mutable {
                       const std::size_t member = r * seats + (turn++ % seats);
                       asio::post(ioFor(member), [client = clients_[member]] { client->sendChatStamp(); });
                   });
        }
    }

    void startEchoes() {
        const auto interval = std::chrono::milliseconds(options_.intervalMs);
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            // Spreads the first sends over one interval: of 12,000 clients at 720 ms, client 6000
            // starts at 360 ms.
            const auto offset = std::chrono::milliseconds(static_cast<long>(i * options_.intervalMs / clients_.size()));
            repeat(i, offset, interval, [client = clients_[i]] { client->sendEchoStamp(); });
        }
    }

    void repeat(std::size_t index, std::chrono::milliseconds first, std::chrono::milliseconds every,
                std::function<void()> step) {
        auto timer = std::make_shared<asio::steady_timer>(ioFor(index));
        auto next = std::make_shared<Clock::time_point>(Clock::now() + first);
        auto tick = std::make_shared<std::function<void()>>();
        // The run owns the tick (timers_); the tick and its waits only look it up, or it would hold itself
        // and never be freed.
        std::weak_ptr<std::function<void()>> self = tick;
        *tick = [timer, next, every, step = std::move(step), self]() mutable {
            timer->expires_at(*next);
            timer->async_wait([timer, next, every, &step, self](boost::system::error_code ec) {
                const auto running = self.lock();
                if (ec || !running) return;
                step();
                *next += every;
                (*running)();
            });
        };
        asio::post(ioFor(index), [tick] { (*tick)(); });
        timers_.push_back(tick);
    }

    const char* serverRole() const {
        if (options_.mode == "echo") return "echo server";
        if (options_.mode == "fanout") return "fanout server";
        return "server";
    }

    void addFigures(LoadReport& report) {
        // Stop the clocks, then read the per-thread stats from their own threads' point of view.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        LoadThreadStats all;
        for (auto& s : stats_) {
            all.broadcast.merge(s.broadcast);
            all.chat.merge(s.chat);
            all.echo.merge(s.echo);
            all.framesIn += s.framesIn;
            all.timeTick.merge(s.timeTick);
            all.moves += s.moves;
            all.timeTicks += s.timeTicks;
            all.errors += s.errors;
        }
        if (options_.mode == "tables") {
            // The table's "TIME" carries no stamp: each is timed against its turn's first.
            report.addRelativeKind("TIME", all.timeTick);
            std::ostringstream rates;
            rates << "moves " << static_cast<double>(all.moves) / report.elapsedSeconds() << "/s, TIME ticks "
                  << static_cast<double>(all.timeTicks) / report.elapsedSeconds() << "/s";
            report.addNote(rates.str());
        } else if (options_.mode == "room" || options_.mode == "fanout") {
            report.addKind("broadcast", all.broadcast);
            report.addKind("chat", all.chat);
        } else if (options_.mode == "echo") {
            report.addKind("echo", all.echo);
        }
        report.addNote("socket errors " + std::to_string(all.errors));
    }

    Options options_;
    // Held by pointer because an io_context can be neither copied nor moved.
    std::vector<std::unique_ptr<asio::io_context>> ios_;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
    // One entry per thread, with its size fixed at construction, since the clients keep references
    // into it.
    std::vector<LoadThreadStats> stats_;
    std::vector<std::shared_ptr<LoadClient>> clients_;
    std::vector<std::string> roomIds_;
    std::vector<std::shared_ptr<std::function<void()>>> timers_;
    // Switched by the main thread and read by all the io threads through the reference each client
    // holds.
    std::atomic<bool> measuring_{false};
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Looked for in every position before parse() runs, which would reject a lone --help as an
        // unknown mode.
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "rummy-roomload: " << e.what() << "\n(rummy-roomload --help lists the options)\n";
        return 2;
    }
    try {
        LoadRun run(options);
        return run.run();
    } catch (const std::exception& e) {
        // An exception during the run exits 2 like a bad command line; 1 is left for a set-up that
        // failed.
        std::cerr << "rummy-roomload: " << e.what() << "\n";
        return 2;
    }
}
