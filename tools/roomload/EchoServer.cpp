// The bare yardsticks the room server's CPU is compared with, on one thread: a WebSocket echo, and with
// --fanout the room server's load-test traffic (rooms' stamped messages and relayed chat) without its
// protocol work.
#include "tools/roomload/EchoSession.h"
#include "tools/roomload/FanoutGroup.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

constexpr const char* kUsage =
    "usage: rummy-room-echo [--fanout] [--every-ms MS] [--no-pings] [PORT]\n"
    "\n"
    "A bare WebSocket server on 127.0.0.1, one thread: the yardstick rummy-roomload compares the room server\n"
    "with. PORT 0 or none picks a free one; it prints \"listening on 127.0.0.1:PORT\" and runs until stopped.\n"
    "  (default)      echoes every frame to its sender (rummy-roomload echo)\n"
    "  --fanout       a link's first frame J<name> puts it in that group; every group sends its members a\n"
    "                 stamped message each --every-ms and relays a member's frame to all, as the room\n"
    "                 server's load-test rooms do (rummy-roomload fanout)\n"
    "  --every-ms MS  how often a group sends its message (default 1000)\n"
    "  --no-pings     no keep-alive pings to quiet links (the room server pings them, as this does by default)\n"
    "  --help, -h     print this and exit\n";

struct Options {
    int port = 0;
    bool fanout = false;
    int everyMillis = 1000;
    bool pings = true;
};

// Accepts the text only if std::stoi consumes all of it: "80x" stops with used at 2 of 3
// characters and is refused. A failed or overflowing conversion sets used to 0. Empty text passes
// that length test, so it is the starting value of -1 that refuses it, and lowest must be 0 or
// more.
int whole(const std::string& text, int lowest, int highest) {
    std::size_t used = 0;
    int value = -1;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value < lowest || value > highest)
        throw std::invalid_argument("\"" + text + "\" is not a number from " + std::to_string(lowest) + " to " +
                                    std::to_string(highest));
    return value;
}

// Throws at the first bad argument, which main turns into exit status 2. Help is unknown here, so
// main has to look for it first.
Options parse(int argc, char** argv) {
    Options o;
    bool portSeen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fanout") {
            o.fanout = true;
        } else if (arg == "--no-pings") {
            o.pings = false;
        } else if (arg == "--every-ms") {
            if (i + 1 >= argc) throw std::invalid_argument("--every-ms needs a value");
            // The ++i consumes the value, so "--every-ms -5" fails the range test rather than as
            // an unknown option. The lower bound also keeps the divisor in findGroup above zero.
            o.everyMillis = whole(argv[++i], 10, 60'000);
        } else if (!arg.starts_with("-") && !portSeen) {
            o.port = whole(arg, 0, 65535);
            portSeen = true;
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    return o;
}

// Takes one connection and arms itself again from the handler, which runs later out of io.run(),
// so the calls do not nest. The handler holds references to the acceptor and the finder, so both
// must outlive the loop. The number grows after a failed accept too, so member ids may have gaps.
void accept(tcp::acceptor& acceptor, const EchoSession::GroupFinder& findGroup, bool pings, int number) {
    acceptor.async_accept([&acceptor, &findGroup, pings, number](boost::system::error_code ec, tcp::socket socket) {
        if (!ec) std::make_shared<EchoSession>(std::move(socket), findGroup, number)->start(pings);
        accept(acceptor, findGroup, pings, number + 1);
    });
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "rummy-room-echo: " << e.what() << " (rummy-room-echo --help says more)\n";
        return 2;
    }
    asio::io_context io{1};
    std::map<std::string, std::shared_ptr<FanoutGroup>> groups;
    EchoSession::GroupFinder findGroup;
    if (options.fanout) {
        const std::chrono::milliseconds every(options.everyMillis);
        // The interval is captured by value because this block ends before the finder is used; io
        // and groups last as long as main.
        findGroup = [&io, &groups, every](const std::string& name) {
            // operator[] inserts a null entry before the group is made, so groups.size() already
            // counts it: at 1000 ms the first group gets a phase of 7919 % 1000 = 919 ms and the
            // second 838 ms. The map keeps its groups, so a name joined again later finds the same
            // one.
            auto& group = groups[name];
            // Groups spread over the interval as the room server spreads its rooms.
            if (!group)
                group = std::make_shared<FanoutGroup>(io, name, every,
                                                      std::chrono::milliseconds(groups.size() * 7919 % every.count()));
            return group;
        };
    }
    tcp::acceptor acceptor(io);
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(options.port));
    acceptor.open(endpoint.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    accept(acceptor, findGroup, options.pings, 0);
    // The port is read back from the socket because bind() replaces 0 with a real one. std::endl
    // flushes, so a program reading through a pipe sees the line at once.
    std::cout << "listening on 127.0.0.1:" << acceptor.local_endpoint().port() << std::endl;
    io.run();
}
