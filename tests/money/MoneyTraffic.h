#pragma once
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

// The requests on the wire and the operations half done, for the figures of a kill: how much the server
// had acknowledged, or was carrying out, at the moment it died.
class MoneyTraffic {
public:
    struct Snapshot {
        int requestsInFlight = 0;    // sent, not answered
        int operationsMidway = 0;    // a step acknowledged (a stake held, a payment page opened), the rest to come
        int acknowledgedLately = 0;  // requests answered in the last 100 ms
    };

    void sent() { ++inFlight_; }
    void answered(bool delivered);
    void midway(int change) { midway_ += change; }
    Snapshot snapshot();

private:
    std::atomic<int> inFlight_{0};
    std::atomic<int> midway_{0};
    std::mutex mutex_;
    std::deque<std::chrono::steady_clock::time_point> answers_;
};
