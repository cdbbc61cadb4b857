#pragma once
#include "server/room/Peer.h"
#include "tools/tableload/LoadMeter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tableload {

// The one member of a load table: an in-process connection that reads what the table sends just far
// enough to count the moves and to time each clock tick against when it was due. It reads the tag by a
// text search, not a JSON parse, so that the observer costs little next to the tables it measures.
class TableObserver final : public roomserver::Peer {
public:
    // The table's clock ticks: the rummy table's "TIME" once a second of a turn, or the load-test
    // logic's stamped message once per interval from its phase.
    struct Ticks {
        bool rummy = true;
        std::int64_t benchPhaseMillis = 0;
        std::int64_t benchIntervalMillis = 1000;
    };

    TableObserver(LoadMeter& meter, Ticks ticks) : meter_(meter), ticks_(ticks) {}

    void send(roomserver::Frame frame) override;
    void close() override {}

    // The last frame the service sent (set-up reads its answers from here).
    const roomserver::Frame& last() const { return last_; }
    std::uint64_t timeTicks() const { return timeTicks_; }

    // The game's tag of a table message inside a chat push, or empty.
    static std::string_view tagOf(std::string_view frame);
    // A text field of the escaped table message, or empty.
    static std::string_view textField(std::string_view frame, std::string_view key);

private:
    void onRummyTime(std::string_view frame);
    void onBenchTick();

    LoadMeter& meter_;
    Ticks ticks_;
    roomserver::Frame last_;
    std::string turnId_;
    std::int64_t turnStartMillis_ = 0;
    std::uint64_t timeTicks_ = 0;
};

}  // namespace tableload
