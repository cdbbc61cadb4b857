// Load-test tables: practice tables of bots alone, and the settings that allow them only on a load-test
// server.
#include "server/room/RoomServerSettings.h"
#include "tests/room/TableDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using roomserver::RummyTableLogic;
using roomtest::TableDriver;

TEST(BotTable, SixBotsPlayDealAfterDealForAWatcherWithoutASeat) {
    TableDriver table(std::map<std::string, std::string>{{"GameType", "3"}, {"Table", "6"}},
                      [](roomserver::TableSettings& s) { s.botsOnly = true; });
    table.join("900");  // watches, asks for no seat
    // The ASSERT ends the test if play never starts, since the seat count and the deals below mean
    // nothing before that.
    ASSERT_TRUE(table.advanceUntil([&] { return table.logic->phase() == RummyTableLogic::Phase::Play; }));
    int bots = 0;
    for (const auto& seat : table.logic->seats()) bots += seat.bot ? 1 : 0;
    EXPECT_EQ(bots, 6);
    // The bots keep the table going with nobody seated: deal after deal, each played to its result.
    ASSERT_TRUE(table.advanceUntil([&] { return table.count("START_DEAL", "900") >= 3; }, 3'600'000));
    EXPECT_GT(table.count("MY_CARD", "900"), 10u);
    EXPECT_EQ(table.logic->checkInvariants(), "");
    EXPECT_TRUE(table.catalogueFaults().empty());
}

// Differs from the table above just by leaving botsOnly unset, so the waiting asserted here rests
// on that flag alone.
TEST(BotTable, APracticeTableWithoutTheLoadSettingStillWaitsForAPerson) {
    TableDriver table(std::map<std::string, std::string>{{"GameType", "3"}, {"Table", "6"}});
    table.join("900");
    // The table gets a minute to act first; checked straight after the join, Waiting would prove
    // nothing.
    table.advanceMillis(60'000);
    EXPECT_EQ(table.logic->phase(), RummyTableLogic::Phase::Waiting);
    for (const auto& seat : table.logic->seats()) EXPECT_FALSE(seat.occupied());
}

TEST(BotTable, AFastClockAndBotTablesAreRefusedWithoutBenchRooms) {
    struct Case {
        std::map<std::string, std::string> env;
        bool accepted;
    };
    const Case cases[] = {
        {{{"RUMMY_ROOM_CLOCK_SCALE", "100"}}, false},
        {{{"RUMMY_ROOM_BOT_TABLES", "1"}}, false},
        {{{"RUMMY_ROOM_CLOCK_SCALE", "100"}, {"RUMMY_ROOM_BOT_TABLES", "1"}, {"RUMMY_ROOM_BENCH_ROOMS", "1"}}, true},
        {{{"RUMMY_ROOM_CLOCK_SCALE", "0"}, {"RUMMY_ROOM_BENCH_ROOMS", "1"}}, false},
    };
    for (const auto& c : cases) {
        // The row itself stays unchanged, so the failure message below can still name the setting
        // under test.
        auto env = c.env;
        // The same secret and key go into each row, so a refusal comes from the row's own
        // settings; the accepted row shows that these two are enough.
        env["RUMMY_ROOM_TOKEN_SECRET"] = "0123456789abcdef0123456789abcdef";
        env["RUMMY_ROOM_API_KEY"] = "key";
        const auto lookup = [&](const std::string& name) {
            auto it = env.find(name);
            // An absent name gives nullopt, which the settings can tell from a name set to an
            // empty value.
            return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        bool accepted = true;
        try {
            // Reading and validating share the try, so a refusal by either counts. An exception of
            // another type escapes and fails the test.
            roomserver::RoomServerSettings::fromEnvironment(lookup).validate();
        } catch (const std::invalid_argument&) {
            accepted = false;
        }
        // The map sorts its keys, so the last two rows both print RUMMY_ROOM_BENCH_ROOMS=1; the
        // expected value tells them apart.
        EXPECT_EQ(accepted, c.accepted) << (c.env.begin()->first + "=" + c.env.begin()->second);
    }
}

}  // namespace
