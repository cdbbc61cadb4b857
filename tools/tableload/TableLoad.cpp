/*
 * Loads a room service with many tables inside one process: observers take the place of
 * connections, and their requests go straight to the service as JSON frames. The constructor wraps
 * each table's logic in a timed one that reports to the shared meter. createTables() connects a
 * user, opens a table and joins it, once per table. After that, advance() moves the clock by one
 * jump, while run() makes it follow the wall clock times the scale; both then tick the service.
 */
#include "tools/tableload/TableLoad.h"

#include "server/auth/SessionToken.h"
#include "tools/tableload/TimedTableLogic.h"

#include <nlohmann/json.hpp>

#include "server/room/RummyTableLogic.h"

#include <malloc.h>
#include <time.h>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace tableload {

namespace {

// Used both in the service's settings and to issue the users' tokens, so the two must stay the
// same value for connect to succeed.
const std::string kSecret = "table-load-secret-0123456789";
const std::string kApiKey = "table-load-key";

std::int64_t wallNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepUntil(std::int64_t nanos) {
    // steady_clock is CLOCK_MONOTONIC here; an absolute wake-up does not drift with the work done.
    timespec at{static_cast<time_t>(nanos / 1'000'000'000), static_cast<long>(nanos % 1'000'000'000)};
    // A signal can end the sleep early with a nonzero result; as the wake-up time is absolute,
    // repeating the call does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
}

bool isRummy(const TableLoad::Options& options) { return options.logic == "rummy"; }

}  // namespace

TableLoad::TableLoad(Options options) : options_(std::move(options)), meter_(options_.scale) {
    if (options_.logic != "rummy" && options_.logic != "bench")
        throw std::invalid_argument("the logic is \"rummy\" or \"bench\", not \"" + options_.logic + "\"");
    if (options_.tables < 1 || options_.scale <= 0 || options_.tickMicros < 1 || options_.seats < 2 ||
        options_.seats > 6)
        throw std::invalid_argument("tables, scale and tick must be positive, seats 2 to 6");
    const roomserver::RoomServerSettings s = settings();
    auto logic = roomserver::RoomService::defaultLogicFactory(s, clock_);
    // The lambda keeps a plain pointer to each logic it hands over, for dealRecordBytesPerTable().
    // The service's side owns the logic, so those pointers hold only while its room exists. It
    // also captures this, so the object must not move.
    auto timed = [logic, this](const roomserver::Room& room) -> std::unique_ptr<roomserver::TableLogic> {
        auto inner = logic(room);
        if (!inner) return nullptr;
        auto timedLogic = std::make_unique<TimedTableLogic>(std::move(inner), meter_, clock_);
        logics_.push_back(timedLogic.get());
        return timedLogic;
    };
    service_ = std::make_unique<roomserver::RoomService>(s, clock_, timed);
}

TableLoad::~TableLoad() = default;

roomserver::RoomServerSettings TableLoad::settings() const {
    roomserver::RoomServerSettings s;
    s.tokenSecret = kSecret;
    s.apiKey = kApiKey;
    // Must not fall below the number of tables, or createTable() would be refused a room.
    s.maxRooms = static_cast<std::size_t>(options_.tables) + 16;
    s.benchRooms = true;  // also what lets the rummy tables seat bots only
    s.benchIntervalMillis = 1000;
    s.table.botsOnly = true;
    return s;
}

void TableLoad::request(TableObserver& observer, const std::string& frame) { service_->onFrame(&observer, frame); }

void TableLoad::createTables() {
    // With an interval of 1000 the phases set below are 919 for the first table (7919 % 1000) and
    // 838 for the second (15838 % 1000), which spreads the ticks over the interval.
    const std::int64_t interval = settings().benchIntervalMillis;
    observers_.reserve(static_cast<std::size_t>(options_.tables));
    for (int i = 0; i < options_.tables; ++i) {
        TableObserver::Ticks ticks;
        ticks.rummy = isRummy(options_);
        // The load-test logic's phase, as the service gives it to its room (the room's sequence is i + 1).
        ticks.benchPhaseMillis = static_cast<std::int64_t>(static_cast<std::uint64_t>(i + 1) * 7919 % interval);
        ticks.benchIntervalMillis = interval;
        // Held by pointer, so the address given to the service stays valid when the vector
        // changes.
        observers_.push_back(std::make_unique<TableObserver>(meter_, ticks));
        TableObserver& observer = *observers_.back();
        service_->onOpen(&observer);
        const std::string room = createTable(observer, i);
        request(observer, nlohmann::json{{"id", 3}, {"op", "joinRoom"}, {"room", room}}.dump());
    }
}

std::string TableLoad::createTable(TableObserver& observer, int index) {
    // Each table gets a user of its own, from 100000 upwards.
    const std::string user = std::to_string(100'000 + index);
    request(observer, nlohmann::json{{"id", 1},
                                     {"op", "connect"},
                                     {"user", user},
                                     {"auth", SessionToken::issue(user, clock_.nowSeconds() + 86'400 * 365, kSecret)},
                                     {"appKey", kApiKey}}
                          .dump());
    // A practice table ("GameType" 3) of six, points rummy, no stake.
    const nlohmann::json properties{{"GameType", "3"}, {"Table", std::to_string(options_.seats)},
                                    {"Verient", "1"},  {"VerientType", "0"},
                                    {"GameMode", "0"}, {"Price", "0"}};
    request(observer, nlohmann::json{{"id", 2},
                                     {"op", "createRoom"},
                                     {"name", isRummy(options_) ? "rummy" : "load"},
                                     {"owner", "load"},
                                     {"maxUsers", options_.seats},
                                     {"properties", properties}}
                          .dump());
    // Read as soon as request() returns, so the service has to answer within onFrame. An answer
    // without "result" counts as a refusal.
    const auto answer = nlohmann::json::parse(*observer.last());
    if (answer.value("result", -1) != 0) throw std::runtime_error("the service refused a table: " + answer.dump());
    return answer["room"]["id"].get<std::string>();
}

double TableLoad::dealRecordBytesPerTable() const {
    std::vector<nlohmann::json> copies;
    // Reserved before the first reading, so the vector's own buffer is not counted as record
    // memory.
    copies.reserve(logics_.size());
    const auto before = mallinfo2().uordblks;
    // Logics other than rummy have no deal record and are skipped; with none copied the result is
    // 0.
    for (const TimedTableLogic* logic : logics_)
        if (const auto* rummy = dynamic_cast<const roomserver::RummyTableLogic*>(&logic->inner()))
            copies.push_back(rummy->lastDealRecord());
    const auto after = mallinfo2().uordblks;
    return copies.empty() ? 0 : static_cast<double>(after - before) / static_cast<double>(copies.size());
}

void TableLoad::advance(std::int64_t tableMillis) {
    clock_.advanceMillis(tableMillis);
    service_->tick();
}

void TableLoad::run(double wallSeconds, bool measure) {
    const std::int64_t start = wallNanos();
    const std::int64_t table0 = clock_.nowMillis();
    const std::int64_t end = start + static_cast<std::int64_t>(wallSeconds * 1e9);
    // Anchored before measuring starts, so no lateness is taken against an earlier run's anchor.
    meter_.anchor(start, table0);
    meter_.setMeasuring(measure);
    for (std::int64_t wall = start; wall < end; wall = wallNanos()) {
        // Computed from the start of the run instead of summed per step, so rounding does not
        // build up: 2.5 ms of wall time at scale 10 is table time 25 ms.
        const auto table =
            table0 + static_cast<std::int64_t>(std::floor(static_cast<double>(wall - start) * options_.scale / 1e6));
        // A short step can round down to the millisecond already reached; the clock then stays,
        // but the service still ticks.
        if (table > clock_.nowMillis()) clock_.advanceMillis(table - clock_.nowMillis());
        service_->tick();
        // As the server's timer does: the next tick a step after this one ended.
        sleepUntil(wallNanos() + options_.tickMicros * 1000LL);
    }
    // Switched off so that a later advance() leaves the results as they are.
    meter_.setMeasuring(false);
}

}  // namespace tableload
