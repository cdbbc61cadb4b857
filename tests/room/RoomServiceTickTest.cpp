// The service's tick slots: what times a room's logic is ticked at when the server's timer runs unevenly.
#include "protocol/ResultCode.h"
#include "server/auth/SessionToken.h"
#include "server/room/RoomService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace roomserver;

const std::string kSecret = "tick-test-secret-0123456789-abcdefgh";

// Keeps the latest frame only. That is enough where the test reads an answer straight after its
// request, before another frame replaces it.
class QuietPeer final : public Peer {
public:
    void send(Frame frame) override { last = std::move(frame); }
    void close() override {}
    Frame last;
};

// The service owns the logic, so the tick times are written to a vector the test owns. The vector
// must outlive the service, which is why the test declares it first.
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

// Connects, creates and joins a room so that its logic exists, then moves a manual clock by uneven
// steps. The times passed to onTick must stay on a 100 ms grid counted from the first tick,
// whatever moment the timer really fired.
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
    // Read before the join, whose frames would replace the create answer in the peer.
    const std::string room = nlohmann::json::parse(*peer.last)["room"]["id"];
    send({{"id", 3}, {"op", "joinRoom"}, {"room", room}});

    // A timer that fires late and unevenly: steps of 1 to 7 ms, and one stall of 250 ms.
    const std::vector<int> steps{1, 3, 7, 2, 5, 250, 1, 6, 4};
    // One round is 279 ms, so forty rounds cover 11,160 ms, about 111 slots. The 250 ms stall
    // spans more than one slot in a single step.
    for (int round = 0; round < 40; ++round)
        for (int step : steps) {
            clock.advanceMillis(step);
            service.tick();
        }
    // Stops the test if there were too few ticks for the loop below to prove anything.
    ASSERT_GT(ticks.size(), 20u);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        // A tick 203 ms after the first leaves 3 and fails; one at 200 ms or 300 ms passes.
        // Skipped slots are therefore allowed, but drift and repeated slots are not.
        EXPECT_EQ((ticks[i] - ticks[0]) % 100, 0) << "tick " << i;
        EXPECT_LE(ticks[i], clock.nowMillis());
        EXPECT_GT(ticks[i], ticks[i - 1]);
    }
}

// Keeps every frame, because a request's answer may be followed by pushes and would then no longer
// be the last one.
class KeepingPeer final : public Peer {
public:
    void send(Frame frame) override { frames.push_back(nlohmann::json::parse(*frame)); }
    void close() override {}
    std::vector<nlohmann::json> frames;
};

class ThrowingLogic final : public TableLogic {
public:
    void onJoin(TableRoom&, const std::string&, bool) override { throw std::runtime_error("join"); }
    void onLeave(TableRoom&, const std::string&) override { throw std::runtime_error("leave"); }
    void onChat(TableRoom&, const std::string&, const std::string&) override { throw std::runtime_error("chat"); }
    void onTick(TableRoom&, std::int64_t) override {
        // Counted before the throw, so the counter shows how often the service came back after a
        // failure.
        ++ticks;
        throw std::runtime_error("tick");
    }
    int ticks = 0;
};

// Every callback of the game throws, yet each request must still succeed and ticking must go on.
TEST(RoomServiceTick, AGameThatThrowsLosesOnlyThatReactionAndTheServiceGoesOn) {
    ManualClock clock;
    RoomServerSettings settings;
    settings.tokenSecret = kSecret;
    settings.apiKey = "key";
    // Points at an object the service owns, so it is read below before the room is left.
    ThrowingLogic* logic = nullptr;
    RoomService service(settings, clock, [&](const Room&) {
        auto made = std::make_unique<ThrowingLogic>();
        logic = made.get();
        return made;
    });
    KeepingPeer peer;
    service.onOpen(&peer);
    // The answer to the request, whatever pushes came after it.
    const auto send = [&](const nlohmann::json& body) {
        service.onFrame(&peer, body.dump());
        // Returns the first frame with the request's id, so ids must not repeat within the test.
        // With no match the null value makes the caller's comparison fail.
        for (const auto& frame : peer.frames)
            if (frame.contains("id") && frame["id"] == body["id"]) return frame;
        return nlohmann::json();
    };
    send({{"id", 1},
          {"op", "connect"},
          {"user", "7"},
          {"auth", SessionToken::issue("7", clock.nowSeconds() + 60, kSecret)},
          {"appKey", "key"}});
    const std::string room = send({{"id", 2},
                                   {"op", "createRoom"},
                                   {"name", "t"},
                                   {"owner", ""},
                                   {"maxUsers", 2},
                                   {"properties", nlohmann::json::object()}})["room"]["id"];
    EXPECT_EQ(send({{"id", 3}, {"op", "joinRoom"}, {"room", room}})["result"], 0);
    EXPECT_EQ(send({{"id", 4}, {"op", "chat"}, {"text", "{}"}})["result"], 0);
    for (int i = 0; i < 5; ++i) {
        clock.advanceMillis(100);
        service.tick();
    }
    ASSERT_NE(logic, nullptr);
    // Five steps of 100 ms give about five slots; four leaves room for where the first slot falls.
    EXPECT_GE(logic->ticks, 4) << "a room keeps being ticked after its game threw";
    EXPECT_EQ(send({{"id", 5}, {"op", "leaveRoom"}, {"room", room}})["result"], 0);
    EXPECT_EQ(send({{"id", 6}, {"op", "getAllRooms"}})["id"], 6) << "the service still answers";
}

// Sessions and empty rooms expire at their own due time, counted from their last break or emptying: a
// reminder entered for an earlier one must not end them early.
class RoomServiceExpiry : public ::testing::Test {
public:
    RoomServiceExpiry() : service(makeSettings(), clock) {}

    static RoomServerSettings makeSettings() {
        RoomServerSettings settings;
        settings.tokenSecret = kSecret;
        settings.apiKey = "key";
        settings.emptyRoomLifetimeMillis = 10'000;
        return settings;
    }

    // The answer to the request, whatever pushes came after it.
    nlohmann::json ask(KeepingPeer& peer, nlohmann::json request) {
        request["id"] = ++lastId;
        service.onFrame(&peer, request.dump());
        for (const auto& frame : peer.frames)
            if (frame.contains("id") && frame["id"] == lastId) return frame;
        return nlohmann::json();
    }

    nlohmann::json connect(KeepingPeer& peer, const std::string& op, std::int64_t session = 0) {
        service.onOpen(&peer);
        nlohmann::json request{{"op", op},
                               {"user", "7"},
                               {"auth", SessionToken::issue("7", clock.nowSeconds() + 3600, kSecret)},
                               {"appKey", "key"},
                               {"recoveryAllowance", 10}};
        if (session) request["session"] = session;
        return ask(peer, request);
    }

    void advance(std::int64_t millis) {
        clock.advanceMillis(millis);
        service.tick();
    }

    ManualClock clock;
    RoomService service;
    int lastId = 0;
};

TEST_F(RoomServiceExpiry, ABrokenSessionEndsItsAllowanceAfterItsLastBreakNotItsFirst) {
    KeepingPeer first, second;
    const std::int64_t session = connect(first, "connect")["session"];
    service.onClosed(&first);
    advance(6'000);
    ASSERT_EQ(connect(second, "resume", session)["result"], protocol::ResultCode::Resumed);
    advance(2'000);
    service.onClosed(&second);

    advance(3'000);  // past the first break's allowance
    EXPECT_EQ(service.sessionCount(), 1U) << "the session ended by its first break's allowance";
    advance(7'001);  // past the second's
    EXPECT_EQ(service.sessionCount(), 0U) << "the session outlived its allowance";
}

TEST_F(RoomServiceExpiry, AnEmptyRoomGoesALifetimeAfterItLastEmptiedNotAfterItWasMade) {
    KeepingPeer peer;
    connect(peer, "connect");
    const std::string room = ask(
        peer,
        {{"op", "createRoom"}, {"name", "t"}, {"maxUsers", 2}, {"properties", nlohmann::json::object()}})["room"]["id"];
    advance(4'000);
    ASSERT_EQ(ask(peer, {{"op", "joinRoom"}, {"room", room}})["result"], 0);
    advance(4'000);
    ASSERT_EQ(ask(peer, {{"op", "leaveRoom"}, {"room", room}})["result"], 0);

    advance(4'000);  // a lifetime after it was made
    EXPECT_EQ(service.roomCount(), 1U) << "the room went by the lifetime that began when it was made";
    advance(6'001);  // a lifetime after it emptied
    EXPECT_EQ(service.roomCount(), 0U) << "the empty room stayed past its lifetime";
}

}  // namespace
