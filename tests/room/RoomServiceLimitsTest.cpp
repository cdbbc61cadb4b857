// The table search's index, the room list's pages and the lobby's coalesced pushes, inside one service
// without sockets.
#include "server/auth/SessionToken.h"
#include "server/room/MinimalTableLogic.h"
#include "server/room/RoomPropertyIndex.h"
#include "server/room/RoomService.h"
#include "server/room/Session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace roomserver;
using nlohmann::json;

const Room::Properties kTable = {{"GameType", "1"}, {"Verient", "1"}, {"Table", "6"}, {"Price", "1"}};

std::unique_ptr<Room> table(std::uint64_t sequence, Room::Properties properties = kTable, int maxUsers = 2) {
    auto room = std::make_unique<Room>(std::to_string(1000 + sequence), "rummy", "u", maxUsers, std::move(properties),
                                       sequence, 0);
    room->setLogic(std::make_unique<MinimalTableLogic>(5000));
    return room;
}

TEST(RoomPropertyIndex, FindsTheFullestOpenTableWithEqualPropertiesAndFollowsItsMembersAndLock) {
    RoomPropertyIndex index;
    auto older = table(1);
    auto newer = table(2);
    auto other = table(3, {{"GameType", "1"}, {"Price", "2"}});
    auto chatRoom = std::make_unique<Room>("9", "lounge", "u", 2, kTable, 4, 0);  // no logic
    for (Room* room : {older.get(), newer.get(), other.get(), chatRoom.get()}) index.add(*room);
    EXPECT_EQ(index.size(), 3u);
    Session a, b;

    struct Step {
        const char* what;
        std::function<void()> change;
        Room* expected;
        bool anyMatch;
    };
    const std::vector<Step> steps = {
        {"equals: the oldest", [] {}, older.get(), true},
        {"the fuller one first", [&] { newer->addMember(&a); }, newer.get(), true},
        {"a full table is passed over", [&] { newer->addMember(&b); }, older.get(), true},
        {"a locked table is not found at all", [&] { older->setLocked(true); }, nullptr, true},
        {"the full one frees a seat", [&] { newer->removeMember(&b); }, newer.get(), true},
        {"removed", [&] { index.remove(*newer); }, nullptr, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        for (Room* room : {older.get(), newer.get()}) index.update(*room);
        const auto match = index.find(kTable);
        EXPECT_EQ(match.open, step.expected);
        EXPECT_EQ(match.anyMatch, step.anyMatch);
    }
    // A subset or superset of a table's properties is another table.
    EXPECT_EQ(index.find({{"GameType", "1"}}).open, nullptr);
    EXPECT_EQ(index.find({{"GameType", "1"}, {"Price", "2"}}).open, other.get());
    // Values that run into keys do not collide.
    EXPECT_EQ(index.find({{"GameType", "1Price2"}}).open, nullptr);
}

class RecordingPeer final : public Peer {
public:
    void send(Frame frame) override { frames.push_back(std::move(frame)); }
    void sendLatest(const std::string& key, Frame frame) override { latest[key] = std::move(frame); }
    void close() override {}
    json lastAnswer() const { return json::parse(*frames.back()); }
    std::vector<Frame> frames;
    std::map<std::string, Frame> latest;
};

class RoomServiceLimits : public ::testing::Test {
protected:
    RoomServiceLimits() {
        settings.tokenSecret = "limits-test-secret-0123456789-abcdefgh";
        settings.apiKey = "key";
        settings.requestBurst = 1e9;
        settings.roomsPerPage = 3;
        service = std::make_unique<RoomService>(settings, clock, RoomService::defaultLogicFactory(settings, clock));
    }

    RecordingPeer& user(const std::string& id) {
        peers.push_back(std::make_unique<RecordingPeer>());
        RecordingPeer& peer = *peers.back();
        service->onOpen(&peer);
        ask(peer, {{"op", "connect"},
                   {"user", id},
                   {"auth", SessionToken::issue(id, clock.nowSeconds() + 600, settings.tokenSecret)},
                   {"appKey", "key"}});
        return peer;
    }

    json ask(RecordingPeer& peer, json request) {
        request["id"] = ++requestId;
        service->onFrame(&peer, request.dump());
        return peer.lastAnswer();
    }

    std::string create(RecordingPeer& peer, const std::string& name = "rummy") {
        return ask(peer, {{"op", "createRoom"},
                          {"name", name},
                          {"maxUsers", 4},
                          {"properties", {{"GameType", "1"}, {"Price", "1"}}}})["room"]["id"];
    }

    ManualClock clock;
    RoomServerSettings settings;
    std::unique_ptr<RoomService> service;
    std::vector<std::unique_ptr<RecordingPeer>> peers;
    int requestId = 0;
};

TEST_F(RoomServiceLimits, TheRoomListComesInPagesThatRoomsMadeOrRemovedInBetweenDoNotShift) {
    RecordingPeer& maker = user("11");
    std::vector<std::string> made;
    for (int i = 0; i < 7; ++i) made.push_back(create(maker));
    ask(maker, {{"op", "createRoom"},
                {"name", "rummy"},
                {"maxUsers", 2},
                {"properties", {{"GameType", "4"}, {"Price", "1"}}}});  // private: never listed

    std::vector<std::string> listed;
    std::string late;
    json page = ask(maker, {{"op", "getAllRooms"}});
    std::vector<std::size_t> sizes;
    for (;;) {
        sizes.push_back(page["rooms"].size());
        for (const auto& id : page["rooms"]) listed.push_back(id);
        if (!page.contains("next")) break;
        if (listed.size() == 3) late = create(maker);  // a room made meanwhile comes at the end
        page = ask(maker, {{"op", "getAllRooms"}, {"from", page["next"]}});
    }
    made.push_back(late);
    EXPECT_EQ(listed, made);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3, 2}));

    for (const json& from : {json(-1), json("3"), json(1.5)})
        EXPECT_EQ(ask(maker, {{"op", "getAllRooms"}, {"from", from}})["result"], 4) << from;
}

TEST_F(RoomServiceLimits, ABurstAboutOneRoomOrUserIsOneQueuedPushPerLobbyWatcher) {
    RecordingPeer& watcher = user("21");
    ask(watcher, {{"op", "subscribeLobby"}});
    RecordingPeer& busy = user("22");
    const std::string room = create(busy);
    const auto plainBefore = watcher.frames.size();
    for (int i = 0; i < 20; ++i) {
        ask(busy, {{"op", "joinRoom"}, {"room", room}});
        ask(busy, {{"op", "leaveRoom"}, {"room", room}});
        ask(busy, {{"op", "joinLobby"}});
        ask(busy, {{"op", "leaveLobby"}});
    }
    // Nothing of the burst queued behind itself: one latest frame per room, per member and per lobby user.
    EXPECT_EQ(watcher.frames.size(), plainBefore);
    std::vector<std::string> keys;
    for (const auto& [key, frame] : watcher.latest) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"lobby 22", "member " + room + " 22", "properties " + room}));
    EXPECT_EQ(json::parse(*watcher.latest["properties " + room])["properties"]["PLAYER"], "0");
}

TEST_F(RoomServiceLimits, AUserHoldsALimitedNumberOfRoomsUntilTheyClose) {
    RecordingPeer& hoarder = user("31");
    for (std::size_t i = 0; i < settings.maxRoomsPerUser; ++i) create(hoarder);
    EXPECT_EQ(
        ask(hoarder,
            {{"op", "createRoom"}, {"name", "lounge"}, {"maxUsers", 2}, {"properties", json::object()}})["result"],
        6);
    // Another connection of the same user is the same user.
    RecordingPeer& again = user("31");
    EXPECT_EQ(
        ask(again,
            {{"op", "createRoom"}, {"name", "lounge"}, {"maxUsers", 2}, {"properties", json::object()}})["result"],
        6);
    // Empty rooms close after their lifetime; then the user may make new ones.
    clock.advanceMillis(settings.emptyRoomLifetimeMillis + 1000);
    service->tick();
    EXPECT_EQ(service->roomCount(), 0u);
    EXPECT_EQ(
        ask(again,
            {{"op", "createRoom"}, {"name", "lounge"}, {"maxUsers", 2}, {"properties", json::object()}})["result"],
        0);
}

}  // namespace

TEST(RoomServerSettingsLimits, AreReadFromTheEnvironmentAndMustKeepWhatTheServerSendsInOneFrame) {
    const std::map<std::string, std::string> environment = {
        {"RUMMY_ROOM_TOKEN_SECRET", "limits-test-secret-0123456789-abcdefgh"},
        {"RUMMY_ROOM_API_KEY", "key"},
        {"RUMMY_ROOM_ROOMS_PER_USER", "5"},
        {"RUMMY_ROOM_CHAT_BYTES_PER_SECOND", "4096"},
        {"RUMMY_ROOM_ROOMS_PER_PAGE", "100"}};
    const auto read = RoomServerSettings::fromEnvironment([&](const std::string& name) -> std::optional<std::string> {
        auto it = environment.find(name);
        return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    EXPECT_EQ(read.maxRoomsPerUser, 5u);
    EXPECT_EQ(read.chatBytesPerSecond, 4096);
    EXPECT_EQ(read.roomsPerPage, 100u);
    EXPECT_NO_THROW(read.validate());

    struct Case {
        const char* what;
        std::function<void(RoomServerSettings&)> change;
    };
    const std::vector<Case> refused = {
        {"properties as large as a frame", [](RoomServerSettings& s) { s.maxPropertyBytes = 64 * 1024; }},
        {"chat that escapes past a frame", [](RoomServerSettings& s) { s.maxChatBytes = 16 * 1024; }},
        {"a chat budget below one long chat", [](RoomServerSettings& s) { s.chatBurstBytes = 1024; }},
    };
    for (const auto& c : refused) {
        RoomServerSettings settings = read;
        c.change(settings);
        EXPECT_THROW(settings.validate(), std::invalid_argument) << c.what;
    }
}
