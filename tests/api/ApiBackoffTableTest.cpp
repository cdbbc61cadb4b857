/*
 * Checks the table that makes repeated attempts under one key wait longer and longer. Time is
 * passed in as plain seconds, so the tests step through waits and forgetting without sleeping. The
 * last test checks how an address is turned into a key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/ApiBackoffTable.h"

namespace {

using api::ApiBackoffTable;

TEST(ApiBackoffTableTest, WaitsDoubleAfterTheFreeAttemptsUpToTheCapAndAreForgottenAfterAQuietSpell) {
    ApiBackoffTable table({.freeAttempts = 2, .firstDelaySeconds = 1, .maxDelaySeconds = 8, .forgetAfterSeconds = 100});
    std::int64_t now = 1000;
    // The wait after each attempt, each made as soon as the one before allowed.
    std::vector<std::int64_t> waits;
    // Attempts 1 and 2 are free, the third brings a wait of 1 second, and the wait then doubles to
    // 2, 4 and 8, where the cap holds it for the seventh.
    for (int i = 0; i < 7; ++i) {
        now += table.waitSeconds("k", now);
        table.count("k", now);
        waits.push_back(table.waitSeconds("k", now));
    }
    EXPECT_EQ(waits, (std::vector<std::int64_t>{0, 0, 1, 2, 4, 8, 8}));
    EXPECT_EQ(table.waitSeconds("other", now), 0) << "keys are apart";
    // The quiet spell runs from the last count: after 99 seconds the key is still known, at
    // exactly 100 it is gone.
    EXPECT_TRUE(table.counted("k", now + 99));
    EXPECT_FALSE(table.counted("k", now + 100));
    table.count("k", now + 100);
    EXPECT_EQ(table.waitSeconds("k", now + 100), 0) << "a forgotten key starts with its free attempts";
    table.forget("k");
    EXPECT_FALSE(table.counted("k", now + 100));
}

TEST(ApiBackoffTableTest, MadeUpKeysCannotGrowTheTablePastItsBound) {
    ApiBackoffTable table({.freeAttempts = 0, .firstDelaySeconds = 60, .maxDelaySeconds = 60, .maxKeys = 3});
    for (int i = 0; i < 50; ++i) table.count("key" + std::to_string(i), 1000);
    int kept = 0;
    // Every count above carries the same time, 1000, so no key has aged and only the bound of 3
    // can have pushed keys out.
    for (int i = 0; i < 50; ++i) kept += table.counted("key" + std::to_string(i), 1000) ? 1 : 0;
    EXPECT_EQ(kept, 3);
    EXPECT_TRUE(table.counted("key49", 1000)) << "the newest key is kept";
}

TEST(ApiBackoffTableTest, AnAddressCountsByItsSubscribersShare) {
    struct Case {
        const char* address;
        const char* key;
    };
    for (const auto& c : std::vector<Case>{{"127.0.0.1", "127.0.0.1"},
                                           {"::ffff:10.0.0.7", "10.0.0.7"},
                                           {"2001:db8:1:2:aaaa::1", "2001:db8:1:2::/64"},
                                           {"2001:db8:1:2:bbbb:cccc:dddd:9", "2001:db8:1:2::/64"},
                                           {"::1", "::/64"},
                                           {"", ""},
                                           {"not an address", "not an address"}})
        EXPECT_EQ(ApiBackoffTable::addressKey(c.address), c.key) << c.address;
}

}  // namespace
