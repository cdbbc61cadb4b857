#include "server/room/LinkWatch.h"

#include "server/room/ServerConnection.h"

namespace roomserver {

LinkWatch::LinkWatch(boost::asio::io_context& io, std::chrono::milliseconds idleTimeout)
    : timer_(io), idleTimeout_(idleTimeout), stepLength_(std::chrono::nanoseconds(idleTimeout) / 4 / kSteps) {}

void LinkWatch::watch(const std::shared_ptr<ServerConnection>& connection) {
    // One step after another: a crowd that connects at once is checked, and pinged, over the whole round.
    steps_[placed_++ % kSteps].push_back(connection);
}

void LinkWatch::start() {
    due_ = std::chrono::steady_clock::now();
    schedule();
}

void LinkWatch::stop() {
    stopped_ = true;
    timer_.cancel();
}

void LinkWatch::schedule() {
    if (stopped_) return;
    due_ += stepLength_;
    timer_.expires_at(due_);
    timer_.async_wait([this](boost::system::error_code ec) {
        if (ec || stopped_) return;
        check(steps_[nextStep_]);
        nextStep_ = (nextStep_ + 1) % kSteps;
        // A loop held up for a while does not then run every missed step back to back.
        const auto now = std::chrono::steady_clock::now();
        if (due_ + stepLength_ < now) due_ = now;
        schedule();
    });
}

void LinkWatch::check(std::vector<std::weak_ptr<ServerConnection>>& step) {
    const auto now = std::chrono::steady_clock::now();
    const auto pingAfter = idleTimeout_ / 2;
    for (std::size_t i = 0; i < step.size();) {
        auto connection = step[i].lock();
        if (!connection || !connection->keepAlive(now, pingAfter, idleTimeout_)) {
            step[i] = std::move(step.back());
            step.pop_back();
            continue;
        }
        ++i;
    }
}

}  // namespace roomserver
