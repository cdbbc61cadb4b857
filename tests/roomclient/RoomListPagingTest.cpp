// The room list comes in pages ("from" a cursor, "next" while more remain); the client gathers them and
// answers its caller once, with every id, and never more than it keeps.
#include "tests/support/RoomTestSupport.h"
#include "tests/support/ScriptedRoomServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using roomtest::ScriptedRoomServer;
namespace ResultCode = roomclient::ResultCode;

struct PagingCase {
    const char* name;
    // Ids from "from" on, one answer: the ids of the page, then "next" (-1: none) and the result.
    std::function<std::string(const json& request, std::int64_t from)> page;
    std::size_t maxRoomIds;
    int result;
    std::vector<std::string> ids;
    std::int64_t requests;  // getAllRooms requests the server saw
};

std::vector<std::string> idsFrom(std::int64_t from, std::int64_t count) {
    std::vector<std::string> ids;
    for (std::int64_t i = from; i < from + count; ++i) ids.push_back(std::to_string(1000000 + i));
    return ids;
}

std::string pageOf(const json& request, std::int64_t from, std::int64_t count, std::int64_t total) {
    json fields{{"rooms", idsFrom(from, std::min(count, total - from))}};
    if (from + count < total) fields["next"] = from + count;
    return ScriptedRoomServer::answer(request, ResultCode::Success, fields);
}

const PagingCase kCases[] = {
    {"OnePageFromAServerThatDoesNotPage",
     [](const json& r, std::int64_t) {
         return ScriptedRoomServer::answer(r, 0, {{"rooms", idsFrom(0, 3)}});
     },
     20000, ResultCode::Success, idsFrom(0, 3), 1},
    {"PagesGatheredInOrder", [](const json& r, std::int64_t from) { return pageOf(r, from, 2, 5); }, 20000,
     ResultCode::Success, idsFrom(0, 5), 3},
    {"AnEndlessListStopsAtTheMostTheClientKeeps",
     [](const json& r, std::int64_t from) { return pageOf(r, from, 2, 1000000); }, 5, ResultCode::Success,
     idsFrom(0, 5), 3},
    {"ARefusedLaterPageAnswersWithItsCode",
     [](const json& r, std::int64_t from) {
         return from == 0 ? pageOf(r, from, 2, 5) : ScriptedRoomServer::answer(r, ResultCode::RateLimited);
     },
     20000, ResultCode::RateLimited, idsFrom(0, 2), 2},
};

// Test names and failures show the case by its name.
void PrintTo(const PagingCase& paging, std::ostream* out) { *out << paging.name; }

class RoomListPagingTest : public ::testing::TestWithParam<PagingCase> {};

TEST_P(RoomListPagingTest, TheCallerHearsOnceWithEveryId) {
    const PagingCase& c = GetParam();
    std::atomic<std::int64_t> requests{0};
    ScriptedRoomServer server([&](int, const json& request) -> std::vector<std::string> {
        if (request.value("op", "") == "connect") return {ScriptedRoomServer::answer(request, 0, {{"session", 5}})};
        ++requests;
        return {c.page(request, request.value("from", std::int64_t{0}))};
    });
    roomtest::TestQueue queue;
    roomtest::RecordingListener listener;
    roomclient::BeastRoomServerClientOptions options;
    options.maxRoomIds = c.maxRoomIds;
    roomclient::BeastRoomServerClient client(queue.poster(), options);
    client.initialize("key", "127.0.0.1", server.port());
    client.registerListener(&listener);
    client.connect("5", "token");
    ASSERT_TRUE(queue.waitUntil([&] { return !listener.connectResults.empty(); }));
    ASSERT_EQ(listener.connectResults[0], ResultCode::Success);

    client.getAllRooms();
    ASSERT_TRUE(queue.waitUntil([&] { return !listener.allRooms.empty(); }));
    // A chat answered after the list shows that no further page, and no second answer, was on its way.
    client.sendChat("x");
    ASSERT_TRUE(queue.waitUntil([&] { return !listener.chatResults.empty(); }));
    ASSERT_EQ(listener.allRooms.size(), 1u);
    EXPECT_EQ(listener.allRooms[0].result, c.result);
    EXPECT_EQ(listener.allRooms[0].roomIds, c.ids);
    EXPECT_EQ(requests.load(), c.requests + 1);  // and the chat
}

INSTANTIATE_TEST_SUITE_P(Pages, RoomListPagingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PagingCase>& paging) { return paging.param.name; });

}  // namespace
