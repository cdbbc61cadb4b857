/*
 * Checks how api::ApiSettings is put together from an optional file and a lookup of environment
 * names, and which values it refuses with SettingsError. The lookup is a plain map made by
 * environment(), so the tests neither read nor change the real environment. A valid token secret
 * is needed for a load to succeed, so kSecret goes along wherever another setting is the subject.
 * Two tests write temporary files whose permissions matter, and one narrows the CPU affinity and
 * has to put it back.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>

#include <cstdio>
#include <fstream>
#include <map>

#include "server/api/ApiSettings.h"
#include "server/api/OutboxOtpSender.h"

namespace {

using api::ApiSettings;
using api::OutboxOtpSender;
using api::SettingsError;

// The map is captured by value, so the lookup stays usable after the argument is gone. A name that
// is absent gives nullopt, which is distinct from a name set to an empty text.
ApiSettings::Lookup environment(std::map<std::string, std::string> values) {
    return [values](const std::string& name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

// It has 38 characters of good variety, so it passes both the minimum of 32 and the check for
// different characters.
const std::string kSecret = "settings-test-secret-0123456789-abcdef";

// The port is in both places and the environment wins: 8081 in the file, 0 in the result. The
// database is only in the file and is kept, and listen is in neither, so its default shows.
TEST(ApiSettingsTest, FileThenEnvironment) {
    const std::string path = testing::TempDir() + "api-settings-test.conf";
    {
        // The inner block closes the stream, so the text is on disk before load() reads it. The
        // lines mix "key = value" with "key=value" and include a comment and a blank line, all of
        // which must be accepted.
        std::ofstream file(path);
        file << "# the web API\nport = 8081\ndatabase=/tmp/x.sqlite\n\nroom_host = rooms.local\nroom_port=9933\n"
             << "token_secret = " << kSecret << "\noffers_file = /etc/rummy/offers.json\nreports_per_hour = 3\n"
             << "otp_sends_per_hour = 2\n"
             << "withdrawal_days = 5\n";
    }
    // The file holds a token secret, and load() refuses such a file when group or others have
    // access. Setting the mode here makes the test independent of the umask.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A setting's environment name is RUMMY_API_ followed by its key in capitals, so port becomes
    // RUMMY_API_PORT.
    const auto settings = ApiSettings::load(path, environment({{"RUMMY_API_PORT", "0"},
                                                               {"RUMMY_API_ROOM_API_KEY", "k"},
                                                               {"RUMMY_API_OTP_OUTBOX", "/var/spool/rummy/otp.txt"}}));
    EXPECT_EQ(settings.port, 0);
    EXPECT_EQ(settings.databasePath, "/tmp/x.sqlite");
    EXPECT_EQ(settings.roomHost, "rooms.local");
    EXPECT_EQ(settings.roomPort, 9933);
    EXPECT_EQ(settings.roomApiKey, "k");
    EXPECT_EQ(settings.listen, "127.0.0.1");
    EXPECT_EQ(settings.offersFile, "/etc/rummy/offers.json");
    EXPECT_EQ(settings.reportsPerHour, 3);
    EXPECT_EQ(settings.otpSendsPerHour, 2);
    EXPECT_EQ(OutboxOtpSender::pathFor(settings), "/var/spool/rummy/otp.txt");
    EXPECT_EQ(settings.withdrawalDays, 5);
    std::remove(path.c_str());

    // Without an outbox named, the codes go beside the database.
    ApiSettings defaults;
    // Only the last part of the path is replaced: /srv/rummy/api.sqlite leads to
    // /srv/rummy/otp-outbox.txt.
    defaults.databasePath = "/srv/rummy/api.sqlite";
    EXPECT_EQ(OutboxOtpSender::pathFor(defaults), "/srv/rummy/otp-outbox.txt");
    EXPECT_EQ(defaults.otpSendsPerHour, 5);
}

// An absent secret and a short one are refused, then kSecret alone is accepted. That third check
// matters for the loop below: each refusal there must come from the one value added to it.
TEST(ApiSettingsTest, RefusesToRunWithoutASecretOrWithBadValues) {
    EXPECT_THROW(ApiSettings::load("", environment({})), SettingsError);
    EXPECT_THROW(ApiSettings::load("", environment({{"RUMMY_API_TOKEN_SECRET", "short"}})), SettingsError);
    EXPECT_NO_THROW(ApiSettings::load("", environment({{"RUMMY_API_TOKEN_SECRET", kSecret}})));
    // The values fail in different ways: 70000 is beyond the largest port, 80x has text after the
    // number, and a service key of forty equal letters is long but has no variety. For withdrawal
    // days both ends are tried, 0 and 61.
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"RUMMY_API_PORT", "70000"},
                                                          {"RUMMY_API_PORT", "80x"},
                                                          {"RUMMY_API_THREADS", "0"},
                                                          {"RUMMY_API_DATABASE_BACKEND", "postgresql"},
                                                          {"RUMMY_API_BODY_LIMIT", "-1"},
                                                          {"RUMMY_API_SERVICE_KEY", "too-short-a-service-key"},
                                                          {"RUMMY_API_SERVICE_KEY", std::string(40, 'v')},
                                                          {"RUMMY_API_WORKERS", "-1"},
                                                          {"RUMMY_API_QUEUE_LIMIT", "0"},
                                                          {"RUMMY_API_MAX_CONNECTIONS", "0"},
                                                          {"RUMMY_API_BODIES_IN_FLIGHT", "1000"},
                                                          {"RUMMY_API_BODIES_IN_FLIGHT", "1048576"},
                                                          {"RUMMY_API_REPORTS_PER_HOUR", "0"},
                                                          {"RUMMY_API_REPORTS_PER_HOUR", "ten"},
                                                          {"RUMMY_API_OTP_SENDS_PER_HOUR", "0"},
                                                          {"RUMMY_API_WITHDRAWAL_DAYS", "0"},
                                                          {"RUMMY_API_WITHDRAWAL_DAYS", "61"}})
        EXPECT_THROW(ApiSettings::load("", environment({{"RUMMY_API_TOKEN_SECRET", kSecret}, {name, value}})),
                     SettingsError)
            << name << "=" << value;
    // With 33 varied characters this key is accepted, which shows that the two refused above fail
    // on their content and not because a service key is set.
    const std::string serviceKey = "service-key-0123456789-abcdefghij";
    EXPECT_EQ(
        ApiSettings::load("", environment({{"RUMMY_API_TOKEN_SECRET", kSecret}, {"RUMMY_API_SERVICE_KEY", serviceKey}}))
            .serviceKey,
        serviceKey);
    try {
        ApiSettings::load("", environment({{"RUMMY_API_TOKEN_SECRET", kSecret}, {"RUMMY_API_SERVICE_KEY", "abc123"}}));
    } catch (const SettingsError& error) {
        EXPECT_EQ(std::string(error.what()).find("abc123"), std::string::npos) << "the error shows the key";
    }
    ApiSettings settings;
    // An unknown key is an error and is not skipped, so a misspelt setting cannot go unnoticed.
    EXPECT_THROW(settings.set("no_such_key", "1"), SettingsError);
    // A named file that cannot be opened is an error, whereas the empty path used above means that
    // there is no file to read.
    EXPECT_THROW(ApiSettings::load("/nonexistent/api.conf", environment({})), SettingsError);
}

// Pinned to two cores (taskset, a container's cpuset), the server runs as many workers and one network
// thread, whatever the machine has.
TEST(ApiSettingsTest, ThreadsFollowTheCoresTheProcessMayRunOn) {
    // The mask as it was found, kept so that it can be put back before the test ends.
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "needs two cores to pin to";
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the first two CPUs the process is allowed and not simply 0 and 1, since it may already
    // be confined. If only 4 to 7 are allowed, it picks 4 and 5.
    for (int cpu = 0, picked = 0; cpu < CPU_SETSIZE && picked < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++picked;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    // Built after the pinning, because the default for threads is settled on construction: it
    // still reads 2 below, when the full mask is back.
    const ApiSettings pinned;
    const auto named = ApiSettings::load(
        "", environment({{"RUMMY_API_TOKEN_SECRET", kSecret}, {"RUMMY_API_THREADS", "3"}, {"RUMMY_API_WORKERS", "5"}}));
    // Asked while still pinned, so that the answer reflects the two cores and not the whole
    // machine.
    const auto pinnedWorkers = pinned.workerCount();
    // Restored before the checks, so that later tests in this process get all their cores back
    // whatever the results are.
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(pinned.threads, 2) << "a network thread per core: it answers the quick reads itself";
    EXPECT_EQ(pinnedWorkers, 2);
    EXPECT_EQ(named.threads, 3) << "a number in the settings wins";
    EXPECT_EQ(named.workerCount(), 5);
}

// Whoever has the token secret signs sessions for any player: a guessable one, or a file others may read
// it from, stops the server at start with what to do about it.
TEST(ApiSettingsTest, RefusesAGuessableSecretOrASettingsFileOthersMayRead) {
    struct Case {
        std::string secret;
        std::filesystem::perms mode;
        std::string said;  // part of the refusal; empty: accepted
    };
    using std::filesystem::perms;
    const auto owner = perms::owner_read | perms::owner_write;
    // One row is sound and each other row breaks one rule. Thirty-two letters a are long enough
    // but all the same, and the varied secret has 30 characters, two too few. Write access for
    // others is refused as well as read access, since whoever can write the file can replace the
    // secret.
    const std::vector<Case> cases = {
        {kSecret, owner, ""},
        {std::string(32, 'a'), owner, "different characters"},
        {"01010101010101010101010101010101010101", owner, "different characters"},
        {"short-but-varied-0123456789abc", owner, "at least 32"},
        {kSecret, owner | perms::group_read, "chmod 600"},
        {kSecret, owner | perms::others_read, "chmod 600"},
        {kSecret, owner | perms::others_write, "chmod 600"},
    };
    const std::string path = testing::TempDir() + "api-settings-secret.conf";
    for (const auto& c : cases) {
        std::remove(path.c_str());
        // The unnamed stream is destroyed at the end of this statement, so the file is complete
        // before its mode is set and it is loaded.
        std::ofstream(path) << "token_secret = " << c.secret << "\n";
        std::filesystem::permissions(path, c.mode);
        // Stays empty when load() accepts the settings. A case that should have been refused then
        // fails below, because its expected words are not found in an empty text.
        std::string said;
        try {
            ApiSettings::load(path, environment({}));
        } catch (const SettingsError& error) {
            said = error.what();
            EXPECT_EQ(said.find(c.secret), std::string::npos) << "the refusal shows the secret: " << said;
        }
        if (c.said.empty())
            EXPECT_EQ(said, "") << c.secret;
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << c.secret << ": " << said;
    }
    std::remove(path.c_str());
    // The same secret from the environment needs no file to be private.
    EXPECT_THROW(ApiSettings::load("", environment({{"RUMMY_API_TOKEN_SECRET", std::string(40, 'z')}})), SettingsError);
}

TEST(ApiSettingsTest, StorageIsSqliteOrAPostgresDatabaseWhoseConnectionStringIsNeverShown) {
    // Takes the map by value so that it can add the secret to its own copy; the tests then name
    // only the storage settings.
    const auto load = [](std::map<std::string, std::string> values) {
        values["RUMMY_API_TOKEN_SECRET"] = kSecret;
        return ApiSettings::load("", environment(values));
    };
    EXPECT_EQ(load({}).databaseBackend, "sqlite");
    const auto postgres =
        load({{"RUMMY_API_STORAGE", "postgres"}, {"RUMMY_API_POSTGRES", "host=/run/db dbname=rummy password=pw-42"}});
    EXPECT_EQ(postgres.databaseBackend, "postgres");
    EXPECT_EQ(postgres.postgres, "host=/run/db dbname=rummy password=pw-42");
    EXPECT_EQ(load({{"RUMMY_API_DATABASE_BACKEND", "postgres"}, {"RUMMY_API_POSTGRES", "postgresql:///rummy"}})
                  .databaseBackend,
              "postgres")
        << "the older name of the setting";
    // An unknown backend, postgres without a connection string, and two strings that do not parse:
    // one has a word without "=", the other a bad percent escape in its host. The last two contain
    // the password pw-42, which must not be repeated in the error. An exception of another type is
    // not caught here and fails the test.
    for (const auto& values : std::vector<std::map<std::string, std::string>>{
             {{"RUMMY_API_STORAGE", "mysql"}},
             {{"RUMMY_API_STORAGE", "postgres"}},
             {{"RUMMY_API_STORAGE", "postgres"}, {"RUMMY_API_POSTGRES", "password=pw-42 host"}},
             {{"RUMMY_API_STORAGE", "postgres"}, {"RUMMY_API_POSTGRES", "postgresql://u:pw-42@%zz/db"}}}) {
        try {
            load(values);
            ADD_FAILURE() << "accepted " << values.begin()->second;
        } catch (const SettingsError& error) {
            EXPECT_EQ(std::string(error.what()).find("pw-42"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
