#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/room/RummyTableLogic.h"
#include "server/room/ServerClock.h"
#include "server/room/TableRoom.h"

namespace resultstest {

// One real deal of the room server's game logic at a free two-seat table, run in its own virtual time
// until the turn holder drops: the deal record it leaves is what the web API hands back in "TABLE_INFO",
// so the saved file is checked against the real deal verifier.
class PlayedDeal : public roomserver::TableRoom {
public:
    PlayedDeal() {
        roomserver::TableSettings settings;
        settings.startCountdownSeconds = 2;
        logic = std::make_unique<roomserver::RummyTableLogic>(settings, 5000, clock);
        for (const auto& [id, name] : {std::pair{std::string("101"), "Asha"}, std::pair{std::string("102"), "Bala"}}) {
            members_.push_back(id);
            logic->onJoin(*this, id, false);
            logic->onChat(*this, id, nlohmann::json{{"TAG", "GAME_REQUEST"}, {"DISPLAY_NAME", name}}.dump());
        }
        advanceWhile([this] { return logic->phase() != roomserver::RummyTableLogic::Phase::Play; });
        const int turn = logic->turnSeat();
        if (turn >= 0) {
            const std::string holder = logic->seats()[static_cast<std::size_t>(turn)].userId;
            logic->onChat(*this, holder, nlohmann::json{{"TAG", "DROP"}, {"PLAYER", holder}}.dump());
        }
        advanceWhile([this] { return logic->lastDealId().empty(); });
    }

    nlohmann::json record() const { return logic->lastDealRecord(); }

    const std::string& roomId() const override { return id_; }
    int maxUsers() const override { return 2; }
    const std::map<std::string, std::string>& creatorProperties() const override { return properties_; }
    std::vector<std::string> memberIds() const override { return members_; }
    void sendTo(const std::string&, const nlohmann::json&) override {}
    void broadcast(const nlohmann::json&) override {}
    void relay(const std::string&, const std::string&) override {}
    void setLocked(bool) override {}

private:
    template <class Condition>
    void advanceWhile(Condition busy) {
        for (int step = 0; step < 6000 && busy(); ++step) {
            clock.advanceMillis(100);
            logic->onTick(*this, clock.nowMillis());
        }
    }

    roomserver::ManualClock clock;
    std::unique_ptr<roomserver::RummyTableLogic> logic;
    std::string id_ = "5550042";
    std::map<std::string, std::string> properties_ = {
        {"GameType", "4"}, {"Verient", "1"}, {"Table", "2"}, {"Price", "1"}};
    std::vector<std::string> members_;
};

}  // namespace resultstest
