/*
 * Drives real clients against a real server from one test thread. The harness is started first,
 * clients are then built on its port, and waitUntil runs the work they post until the test's
 * condition holds. Posted tasks run only inside waitUntil, so a test sees an answer only while it
 * waits.
 */
#include "tests/support/RoomTestSupport.h"

namespace roomtest {

void TestQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

bool TestQueue::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (true) {
        if (done()) return true;  // checked unlocked: a condition may post work itself
        std::deque<std::function<void()>> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_until(lock, until, [this] { return !tasks_.empty(); });
            // Taking the whole batch out lets the tasks run unlocked, so a task may post again
            // without deadlock; what it posts waits for the next round.
            batch.swap(tasks_);
        }
        for (auto& task : batch) task();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

ServerHarness::ServerHarness(std::function<void(roomserver::RoomServerSettings&)> tune) {
    settings.tokenSecret = kSecret;
    settings.apiKey = kApiKey;
    settings.tickMillis = 20;
    settings.requestBurst = 1000;  // only the rate-limit test lowers it: the manual clock never refills
    // Several event loops, whatever cores the test may use: the players of a test meet across loops.
    settings.threads = 3;
    // Runs after the defaults above, so a test can override each of them.
    if (tune) tune(settings);
}

ServerHarness::~ServerHarness() { stop(); }

void ServerHarness::start(int port) {
    auto s = settings;
    s.port = port;
    server_ = std::make_unique<roomserver::RoomServer>(s, clock_);
    port_ = server_->port();
    server_->start();
}

void ServerHarness::stop() { server_.reset(); }

std::string ServerHarness::token(const std::string& userId, std::int64_t validSeconds) const {
    // The end time counts from the manual clock, not the system's: at 1000 the default 3600 gives
    // 4600, and a negative validSeconds gives a time already past.
    return SessionToken::issue(userId, clock_.nowSeconds() + validSeconds, kSecret);
}

TestClient::TestClient(TestQueue& queue, const ServerHarness& s, std::string user,
                       roomclient::BeastRoomServerClientOptions options)
    : userId(std::move(user)), server(s), client(queue.poster(), options) {
    client.initialize(kApiKey, "127.0.0.1", server.port());
    client.setRecoveryAllowance(120);
    client.registerListener(&listener);
}

bool TestClient::connectAndWait(TestQueue& queue) {
    // Counting first keeps an earlier connect's result from passing as this one's: with one result
    // stored, the wait ends at two. On a timeout the && skips back(), which needs a non-empty
    // vector.
    const std::size_t before = listener.connectResults.size();
    client.connect(userId, server.token(userId));
    return queue.waitUntil([&] { return listener.connectResults.size() > before; }) &&
           listener.connectResults.back() == 0;
}

}  // namespace roomtest
