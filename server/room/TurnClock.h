#pragma once
#include <cstdint>

namespace roomserver {

// The clock of one turn: the normal time first, then the player's extra-time bank. It reads the table's
// clock only, so a turn runs the same in virtual time; it says when a new second starts so the table
// sends one "TIME" a second.
class TurnClock {
public:
    struct Reading {
        int secondsLeft = 0;  // of the normal time, or of the extra time once it runs
        bool normal = true;   // false while the extra time runs
        bool expired = false;
    };

    void start(std::int64_t nowMillis, int turnSeconds, std::int64_t extraBankMillis);
    bool running() const { return running_; }
    Reading read(std::int64_t nowMillis) const;
    // True once per elapsed second (and at the start), so the caller ticks "TIME" that often.
    bool secondStarted(std::int64_t nowMillis);
    // Stops the clock and returns what is left of the extra-time bank.
    std::int64_t stop(std::int64_t nowMillis);

private:
    bool running_ = false;
    std::int64_t startMillis_ = 0;
    std::int64_t turnMillis_ = 0;
    std::int64_t extraMillis_ = 0;
    std::int64_t lastSecond_ = -1;
};

}  // namespace roomserver
