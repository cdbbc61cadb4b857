/*
 * Drives the service directly with a clock the test owns, to show that the report limit follows
 * the configured number and looks back over a sliding hour. The clock is captured by reference, so
 * raising the variable moves the service's time between reports.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "server/api/ApiService.h"
#include "server/api/ApiSessionStore.h"
#include "server/auth/SessionToken.h"
#include "tests/support/TestDatabase.h"

namespace {

// The hourly limit of complaints in the service's own time, which the test moves on.
TEST(ReportLimitTest, TheLimitIsTheSettingAndReportsOlderThanAnHourNoLongerCount) {
    const TestDatabase database;
    api::ApiSettings settings;
    settings.tokenSecret = std::string("unit-test-secret-0123456789-abcdefghij");
    settings.passwordOpsLimit = 1;
    settings.passwordMemLimit = 8192;
    settings.set("reports_per_hour", "2");
    const auto opened = database.open();
    auto& storage = *opened;
    std::int64_t now = 1'000'000;
    api::ApiService service(settings, storage, [&] { return now; });
    const auto user = storage.createUser({"Asha", "asha@example.in", "9000000001", "h", "CODE0001", 0, 0}).id;
    const auto session = api::ApiSessionStore(storage).open(user, now, settings.sessionMaxAgeSeconds);
    const auto token = SessionToken::issue(std::to_string(user), now + 86400, settings.tokenSecret, session.id);
    const auto report = [&] {
        const std::string body = "TAG=REPORT_GAME&user_id=" + std::to_string(user) + "&game_id=T1-1&message=Frozen";
        const auto reply =
            service.handle({"POST", "/api/index.php", "application/x-www-form-urlencoded", "Bearer " + token, body});
        return nlohmann::json::parse(reply.body)["status"].get<std::string>();
    };
    EXPECT_EQ(report(), "OK");
    now += 1800;
    EXPECT_EQ(report(), "OK");
    EXPECT_EQ(report(), "FAILED");
    // The clock has moved 1800 + 1801 = 3601 seconds since the first report but only 1801 since
    // the second. One of the two places is free again, so one report passes and the next is
    // refused.
    now += 1801;  // the first report is now more than an hour old
    EXPECT_EQ(report(), "OK");
    EXPECT_EQ(report(), "FAILED");
    // Three reports were accepted. The refused ones left no row, and the one too old to count is
    // still stored.
    EXPECT_EQ(storage.reportCount(user), 3);
}

}  // namespace
