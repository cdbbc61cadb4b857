// The gate between the room service and the event loops: what one call or several hand one loop arrives
// there in the order it was posted, and a long call's mail for another loop can be carried out while the
// call is still running, but never the calling loop's own before the call ends. A loop that waits for the
// lock carries out its mail meanwhile.
#include "server/room/ServerConnection.h"
#include "server/room/ServiceGate.h"

#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using roomserver::Mail;
using roomserver::ServiceGate;

// A connection at the gate's boundary: it only records the frames it is handed.
class RecordingConnection final : public roomserver::ServerConnection {
public:
    void start() override {}
    void receive(Mail& mail) override {
        heard.push_back(*mail.frame);
        ++count;
    }
    bool keepAlive(std::chrono::steady_clock::time_point, std::chrono::nanoseconds, std::chrono::nanoseconds) override {
        return true;
    }
    void abort() override {}
    void goingAway() override {}
    void send(roomserver::Frame) override {}
    void close() override {}

    std::vector<std::string> heard;
    std::atomic<std::size_t> count{0};
};

struct GateFixture {
    boost::asio::io_context own;
    boost::asio::io_context other;
    ServiceGate gate{{&own, &other}};
    std::shared_ptr<RecordingConnection> onOwn = std::make_shared<RecordingConnection>();
    std::shared_ptr<RecordingConnection> onOther = std::make_shared<RecordingConnection>();

    GateFixture() { ServiceGate::enterLoop(0); }
    ~GateFixture() { ServiceGate::enterLoop(ServiceGate::kNoLoop); }

    void post(std::size_t loop, const std::shared_ptr<RecordingConnection>& to, const std::string& text) {
        gate.post(loop, Mail{to, Mail::Kind::Send, roomserver::makeFrame(text), {}});
    }
};

std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(prefix + std::to_string(i));
    return texts;
}

TEST(ServiceGateTest, AnotherLoopCarriesOutALongCallsMailInOrderWhileTheCallRuns) {
    GateFixture f;
    const int count = static_cast<int>(3 * ServiceGate::kEarlyBatch + 1);
    std::size_t heardDuringCall = 0;
    f.gate.run([&] {
        for (const std::string& text : numbered("a", count)) f.post(1, f.onOther, text);
        f.other.poll();  // the other loop's thread, had it been free
        heardDuringCall = f.onOther->heard.size();
    });
    f.gate.run([&] {
        for (const std::string& text : numbered("b", 3)) f.post(1, f.onOther, text);
    });
    f.other.restart();
    f.other.poll();

    EXPECT_GE(heardDuringCall, ServiceGate::kEarlyBatch);
    EXPECT_LT(heardDuringCall, static_cast<std::size_t>(count));
    std::vector<std::string> expected = numbered("a", count);
    for (const std::string& text : numbered("b", 3)) expected.push_back(text);
    EXPECT_EQ(f.onOther->heard, expected);
}

TEST(ServiceGateTest, TheCallingLoopsOwnMailWaitsForTheEndOfTheCall) {
    GateFixture f;
    const int count = static_cast<int>(2 * ServiceGate::kEarlyBatch);
    std::size_t heardDuringCall = 0;
    f.gate.run([&] {
        for (const std::string& text : numbered("a", count)) f.post(0, f.onOwn, text);
        f.own.poll();
        heardDuringCall = f.onOwn->heard.size();
    });

    EXPECT_EQ(heardDuringCall, 0u);
    EXPECT_EQ(f.onOwn->heard, numbered("a", count));
}

TEST(ServiceGateTest, ALoopWaitingForTheLockCarriesOutItsMailMeanwhile) {
    GateFixture f;  // this thread runs loop 0
    const int count = static_cast<int>(ServiceGate::kEarlyBatch);
    std::atomic<bool> holding{false};
    std::atomic<bool> heardWhileHeld{false};
    std::thread otherLoop([&] {
        ServiceGate::enterLoop(1);
        f.gate.run([&] {
            for (const std::string& text : numbered("a", count)) f.post(0, f.onOwn, text);
            holding = true;
            // Bounded so that a gate that sleeps on the lock fails the test instead of hanging it.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (f.onOwn->count.load() < static_cast<std::size_t>(count) && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            heardWhileHeld = f.onOwn->count.load() == static_cast<std::size_t>(count);
        });
    });
    while (!holding) std::this_thread::yield();
    f.gate.run([&] { f.post(0, f.onOwn, "after"); });
    otherLoop.join();

    EXPECT_TRUE(heardWhileHeld);
    std::vector<std::string> expected = numbered("a", count);
    expected.push_back("after");
    EXPECT_EQ(f.onOwn->heard, expected);
}

}  // namespace
