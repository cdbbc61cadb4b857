/*
 * Tests that the client notices a server that stops answering, with a WebSocket server that takes
 * one connection on its own thread. Each test cuts one client timeout to 300 ms and waits for the
 * connect result that reports it.
 */
#include "tests/support/RoomTestSupport.h"

#include <gtest/gtest.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// A server that answers the connect and then goes silent without closing: a peer that died behind a
// router. Only pings and the idle timeout can reveal it.
class SilentServer {
public:
    // answerHello false: the server takes the connect request, keeps the WebSocket alive (pongs) and never answers.
    explicit SilentServer(bool answerHello = true)
        : answerHello_(answerHello), acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        // The acceptor is already listening on a port the system chose, so a client may connect
        // before the thread reaches accept.
        thread_ = std::thread([this] { serve(); });
    }
    // The join waits for serve to end, so a client must have connected and sent its request. With
    // answerHello false only the client's departure ends the read loop, and release_ is not looked
    // at. The tests therefore declare the server before the client, which is then destroyed first.
    ~SilentServer() {
        release_ = true;
        thread_.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }

private:
    void serve() {
        tcp::socket socket(io_);
        acceptor_.accept(socket);
        beast::websocket::stream<tcp::socket> ws(std::move(socket));
        ws.accept();
        beast::flat_buffer buffer;
        ws.read(buffer);
        const auto hello = nlohmann::json::parse(beast::buffers_to_string(buffer.data()));
        if (!answerHello_) {
            beast::error_code ec;
            while (!ec) ws.read(buffer, ec);  // answers pings, ignores requests, until the client goes
            return;
        }
        // Echoes the request's id; 77 is the session id the first test expects back.
        ws.write(asio::buffer(nlohmann::json{{"id", hello["id"]}, {"result", 0}, {"session", 77}}.dump()));
        while (!release_) std::this_thread::yield();  // holds the socket open, reads nothing
    }

    bool answerHello_;
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::atomic<bool> release_{false};
    std::thread thread_;
};

// The first connect result is the success, the second the break. Beast answers pings only while a
// read is running, and serve no longer reads, so the client gets no pong.
TEST(DeadPeerTest, ASilentServerIsReportedAsARecoverableBreakWithinTheIdleTimeout) {
    roomtest::TestQueue queue;
    SilentServer server;
    roomtest::RecordingListener listener;
    roomclient::BeastRoomServerClientOptions options;
    options.idleTimeout = std::chrono::milliseconds(300);
    roomclient::BeastRoomServerClient client(queue.poster(), options);
    client.initialize("key", "ws://127.0.0.1", server.port());
    client.registerListener(&listener);
    client.connect("5", "token");
    ASSERT_TRUE(queue.waitUntil([&] { return !listener.connectResults.empty(); }));
    ASSERT_EQ(listener.connectResults[0], 0);
    EXPECT_EQ(client.currentSessionId(), 77);

    const auto start = std::chrono::steady_clock::now();
    // Three seconds only bound the wait; the check below demands the report within two.
    ASSERT_TRUE(queue.waitUntil([&] { return listener.connectResults.size() == 2; }, std::chrono::seconds(3)));
    EXPECT_EQ(listener.connectResults[1], roomclient::ResultCode::Recoverable);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// The WebSocket handshake succeeds and pongs keep coming, so it is the missing answer to the
// connect request that runs into the timeout. The result is ConnectionError, not Recoverable, and
// the client then refuses lobby calls.
TEST(DeadPeerTest, AConnectThatIsNeverAnsweredFailsAfterTheConnectTimeout) {
    roomtest::TestQueue queue;
    SilentServer server(false);
    roomtest::RecordingListener listener;
    roomclient::BeastRoomServerClientOptions options;
    options.connectTimeout = std::chrono::milliseconds(300);
    roomclient::BeastRoomServerClient client(queue.poster(), options);
    client.initialize("key", "127.0.0.1", server.port());
    client.registerListener(&listener);
    client.connect("5", "token");
    ASSERT_TRUE(queue.waitUntil([&] { return !listener.connectResults.empty(); }, std::chrono::seconds(3)));
    EXPECT_EQ(listener.connectResults[0], roomclient::ResultCode::ConnectionError);
    EXPECT_THROW(client.joinLobby(), std::logic_error);
}

}  // namespace
