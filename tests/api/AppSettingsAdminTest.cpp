/*
 * Checks that the version, address and update flag in USER_INFO follow a change, whether it is
 * made through the running server's storage or by a separate rummy-api-admin process on the same
 * database. The server takes its time from now_, so a test moves the clock by adding seconds and
 * never sleeps. The order matters: read once so the server holds the old values, make the change,
 * step the clock if another process made it, then read again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/ApiServerFixture.h"
#include "tests/support/ChildProcess.h"

namespace {

// What USER_INFO tells the app about itself, changed through the running server's own storage and by the
// operator's real rummy-api-admin program on its database, with the server's clock in the test's hands.
class AppSettingsAdminTest : public ApiServerFixture {
protected:
    void SetUp() override {
        LocalApiServer::Options options{kSecret};
        options.clock = [this] { return now_.load(); };
        server_ = std::make_unique<LocalApiServer>(options);
        url_ = server_->url();
        account_ = signUp("Meera Das", "meera@example.in", "9876500001");
        ASSERT_FALSE(account_.id.empty());
    }

    nlohmann::json userInfo() {
        const auto answer = postJson({{"TAG", "USER_INFO"}, {"id", account_.id}}, account_.token);
        EXPECT_EQ(answer["status"], "OK") << answer.dump();
        return answer["data"][0];
    }

    // The arguments that select the database come first and the command follows. Counting the runs
    // gives each process its own file name in the folder. The result is the tool's exit code.
    int admin(const std::vector<std::string>& command) {
        auto arguments = adminDatabase(folder_);
        arguments.insert(arguments.end(), command.begin(), command.end());
        ChildProcess tool(RUMMY_API_ADMIN_PATH, arguments, {}, folder_.file("admin-" + std::to_string(++runs_)));
        EXPECT_TRUE(tool.started());
        return tool.waitForExit(std::chrono::seconds(20));
    }

    // Atomic because the server reads it through its clock while the test adds to it.
    std::atomic<std::int64_t> now_{static_cast<std::int64_t>(std::time(nullptr))};
    Account account_;
    TemporaryFolder folder_{"rummy-app-settings"};
    int runs_ = 0;
};

TEST_F(AppSettingsAdminTest, AChangeIsAnnouncedAtOnceFromThisServerAndWithinASecondFromAnother) {
    struct Case {
        bool byAdminTool;
        std::string key;
        std::string value;
        std::string field;
        std::string shown;
    };
    // The cases run in order on one server, each starting from what the last one left. Each value
    // differs from the one before it for the same key, such as app_version 2.0 and then 3.1, so an
    // outdated answer cannot pass.
    const std::vector<Case> cases = {
        {false, "app_version", "2.0", "app_version", "2.0"},
        {false, "update_pop", "1", "update_pop", "1"},
        {true, "app_version", "3.1", "app_version", "3.1"},
        {true, "app_url", "https://example.in/rummy.apk", "app_url", "https://example.in/rummy.apk"},
        {true, "update_pop", "0", "update_pop", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value + (c.byAdminTool ? " by rummy-api-admin" : " through the server"));
        userInfo();  // the settings as they were are in the server's memory now
        if (c.byAdminTool) {
            ASSERT_EQ(admin({"app", "set", c.key, c.value}), 0);
            now_ += 1;  // another process's change is seen within a second
        } else {
            // The clock is not moved here: a change through the server's own storage must show in
            // the very next answer.
            server_->storage().setAppSetting(c.key, c.value);
        }
        EXPECT_EQ(userInfo()[c.field], c.shown);
    }
}

TEST_F(AppSettingsAdminTest, TheToolRefusesValuesTheAppCannotUseAndChangesNothing) {
    const auto before = userInfo();
    // The tool exits with 1 for a value or key it will not take, and with 2 when the command
    // itself is incomplete, as in the call without a value below.
    const std::vector<std::vector<std::string>> refused = {
        {"update_pop", "2"}, {"app_url", "javascript:alert(1)"}, {"app_url", "https://example.in/a b"},
        {"app_version", ""}, {"app_version", "1.0\n"},           {"colour", "red"},
    };
    for (const auto& setting : refused) {
        SCOPED_TRACE(setting[0] + " = " + setting[1]);
        EXPECT_EQ(admin({"app", "set", setting[0], setting[1]}), 1);
    }
    EXPECT_EQ(admin({"app", "set", "update_pop"}), 2);
    // Without this step the server could still answer from memory, and a wrongly stored value
    // would go unseen.
    now_ += 1;
    const auto after = userInfo();
    for (const char* field : {"app_version", "app_url", "update_pop"}) EXPECT_EQ(after[field], before[field]) << field;
}

}  // namespace
