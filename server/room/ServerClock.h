#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

namespace roomserver {

// Wall-clock milliseconds since the Unix epoch. Sessions, rooms, rate limits and token expiry all read
// this one clock, so tests can move time on without waiting.
class ServerClock {
public:
    virtual ~ServerClock() = default;
    virtual std::int64_t nowMillis() const = 0;
    std::int64_t nowSeconds() const { return nowMillis() / 1000; }
};

class SystemClock final : public ServerClock {
public:
    std::int64_t nowMillis() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// Load tests: starts at the wall clock's time and runs `scale` times faster.
class ScaledClock final : public ServerClock {
public:
    ScaledClock(const ServerClock& wall, double scale) : scale_(scale), start_(wall.nowMillis()) {}
    std::int64_t nowMillis() const override {
        using namespace std::chrono;
        // The steady clock, so the fast time never jumps back with the wall clock.
        const double elapsed = duration<double, std::milli>(steady_clock::now() - startSteady_).count();
        return start_ + static_cast<std::int64_t>(elapsed * scale_);
    }

private:
    double scale_;
    std::int64_t start_;
    std::chrono::steady_clock::time_point startSteady_ = std::chrono::steady_clock::now();
};

// A clock that moves only when told to; safe to move from a test thread while the server reads it.
class ManualClock final : public ServerClock {
public:
    explicit ManualClock(std::int64_t startMillis = 1'800'000'000'000) : now_(startMillis) {}
    std::int64_t nowMillis() const override { return now_.load(); }
    void advanceMillis(std::int64_t millis) { now_ += millis; }
    void advanceSeconds(std::int64_t seconds) { now_ += seconds * 1000; }

private:
    std::atomic<std::int64_t> now_;
};

}  // namespace roomserver
