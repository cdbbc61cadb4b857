// The service's tick slots: what times a room's logic is ticked at when the server's timer runs unevenly.
#include "server/auth/SessionToken.h"
#include "server/room/RoomService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace {

using namespace roomserver;

const std::string kSecret = "tick-test-secret-0123456789";

class QuietPeer final : public Peer {
public:
    void send(Frame frame) override { last = std::move(frame); }
    void close() override {}
    Frame last;
};

class RecordingLogic final : public TableLogic {
public:
    explicit RecordingLogic(std::vector<std::int64_t>& ticks) : ticks_(ticks) {}
    void onJoin(TableRoom&, const std::string&, bool) override {}
    void onLeave(TableRoom&, const std::string&) override {}
    void onChat(TableRoom&, const std::string&, const std::string&) override {}
    void onTick(TableRoom&, std::int64_t nowMillis) override { ticks_.push_back(nowMillis); }

private:
    std::vector<std::int64_t>& ticks_;
};

TEST(RoomServiceTick, ARoomIsTickedEvery100MsOnItsSlotsMillisecondHoweverTheTimerSteps) {
    ManualClock clock;
    RoomServerSettings settings;
    settings.tokenSecret = kSecret;
    settings.apiKey = "key";
    std::vector<std::int64_t> ticks;
    RoomService service(settings, clock, [&](const Room&) { return std::make_unique<RecordingLogic>(ticks); });
    QuietPeer peer;
    service.onOpen(&peer);
    const auto send = [&](const nlohmann::json& body) { service.onFrame(&peer, body.dump()); };
    send({{"id", 1},
          {"op", "connect"},
          {"user", "7"},
          {"auth", SessionToken::issue("7", clock.nowSeconds() + 60, kSecret)},
          {"appKey", "key"}});
    send({{"id", 2},
          {"op", "createRoom"},
          {"name", "t"},
          {"owner", ""},
          {"maxUsers", 2},
          {"properties", nlohmann::json::object()}});
    const std::string room = nlohmann::json::parse(*peer.last)["room"]["id"];
    send({{"id", 3}, {"op", "joinRoom"}, {"room", room}});

    // A timer that fires late and unevenly: steps of 1 to 7 ms, and one stall of 250 ms.
    const std::vector<int> steps{1, 3, 7, 2, 5, 250, 1, 6, 4};
    for (int round = 0; round < 40; ++round)
        for (int step : steps) {
            clock.advanceMillis(step);
            service.tick();
        }
    ASSERT_GT(ticks.size(), 20u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_EQ((ticks[i] - ticks[0]) % 100, 0) << "tick " << i;
        EXPECT_LE(ticks[i], clock.nowMillis());
        EXPECT_GT(ticks[i], ticks[i - 1]);
    }
}

}  // namespace
