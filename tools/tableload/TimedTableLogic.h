#pragma once
#include "server/room/ServerClock.h"
#include "server/room/TableLogic.h"
#include "tools/tableload/LoadMeter.h"

#include <memory>

namespace tableload {

// Wraps a table's logic to tell the meter which table time the logic acts at: the time a tick hands it,
// or the clock's time for a join, leave or chat. A tick is due against the logic's own time, which the
// service may give as the tick slot's millisecond rather than the clock's.
class TimedTableLogic final : public roomserver::TableLogic {
public:
    TimedTableLogic(std::unique_ptr<roomserver::TableLogic> logic, LoadMeter& meter,
                    const roomserver::ServerClock& clock)
        : logic_(std::move(logic)), meter_(meter), clock_(clock) {}

    void onJoin(roomserver::TableRoom& room, const std::string& userId, bool rejoin) override {
        meter_.beginTick(clock_.nowMillis());
        logic_->onJoin(room, userId, rejoin);
    }
    void onLeave(roomserver::TableRoom& room, const std::string& userId) override {
        meter_.beginTick(clock_.nowMillis());
        logic_->onLeave(room, userId);
    }
    void onChat(roomserver::TableRoom& room, const std::string& userId, const std::string& text) override {
        meter_.beginTick(clock_.nowMillis());
        logic_->onChat(room, userId, text);
    }
    void onTick(roomserver::TableRoom& room, std::int64_t nowMillis) override {
        meter_.beginTick(nowMillis);
        logic_->onTick(room, nowMillis);
    }

    const roomserver::TableLogic& inner() const { return *logic_; }

private:
    std::unique_ptr<roomserver::TableLogic> logic_;
    LoadMeter& meter_;
    const roomserver::ServerClock& clock_;
};

}  // namespace tableload
