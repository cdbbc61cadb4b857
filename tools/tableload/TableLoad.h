#pragma once
#include "server/room/RoomService.h"
#include "server/room/ServerClock.h"
#include "tools/tableload/LoadMeter.h"
#include "tools/tableload/TableObserver.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tableload {

// Room service tables driven in this process on this thread, with no sockets: every table is a room
// with one observer member, its logic the real one ("rummy") or the load-test one ("bench"), on a clock
// that runs `scale` times faster than the wall.
class TimedTableLogic;

class TableLoad {
public:
    struct Options {
        std::string logic = "rummy";  // "rummy": six-seat practice tables of bots; "bench": the load-test logic
        int tables = 2000;
        double scale = 100;     // table milliseconds per wall millisecond
        int tickMicros = 1000;  // wall time between two ticks of the service
        int seats = 6;
    };

    explicit TableLoad(Options options);
    ~TableLoad();

    // Creates the tables, each with its observer joined.
    void createTables();
    // Virtual time: moves the tables' clock on and ticks the service once, without waiting.
    void advance(std::int64_t tableMillis);
    // Real time: ticks the service every tickMicros of wall time for `wallSeconds`, the table clock following
    // the wall at the scale. Measures only when `measure` is set.
    void run(double wallSeconds, bool measure);

    LoadMeter& meter() { return meter_; }
    const roomserver::RoomService& service() const { return *service_; }
    std::size_t tables() const { return observers_.size(); }
    const Options& options() const { return options_; }
    // Heap bytes per table that a copy of each rummy table's last finished deal record takes: what the
    // table holds twice over (the record of the deal in play and the last one).
    double dealRecordBytesPerTable() const;

private:
    roomserver::RoomServerSettings settings() const;
    std::string createTable(TableObserver& observer, int index);
    void request(TableObserver& observer, const std::string& frame);

    Options options_;
    roomserver::ManualClock clock_;
    LoadMeter meter_;
    std::unique_ptr<roomserver::RoomService> service_;
    std::vector<std::unique_ptr<TableObserver>> observers_;
    std::vector<const TimedTableLogic*> logics_;
};

}  // namespace tableload
