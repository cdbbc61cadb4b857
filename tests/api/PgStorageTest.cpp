/*
 * Exercises the PostgreSQL storage in two halves. The first calls functions that add types to
 * query parameters, read integers from result text and rewrite connection strings, so it needs no
 * server. The second works on a test database and provokes conflicts, lost connections and
 * parallel start-ups to pin down when a transaction body is run again. There storage_ is the
 * object under test, while database_ changes or disturbs the same database from beside it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "server/api/PgConnectionString.h"
#include "server/api/PgSession.h"
#include "server/api/PgStorage.h"
#include "server/api/StorageError.h"
#include "tests/support/TestDatabase.h"

namespace {

using api::PgSession;
using Kind = api::Storage::TransactionKind;

// ---- what PostgreSQL is sent and what is read back, without a server ----------------------------------

TEST(PgSessionTest, EachParameterIsSentWithTheTypeItWasBoundWith) {
    using T = PgSession::Type;
    // types[0] belongs to $1, types[1] to $2 and so on. count is the highest parameter number
    // found outside quotes and comments, not the number of places: $1 used twice and $2 once give
    // 2.
    struct Case {
        std::string sql;
        std::vector<T> types;
        std::string sent;
        int count;
    };
    // A cast follows each use of a parameter whose type is known. One beyond the end of types
    // stays as written but still counts, so $12 with no types gives 12.
    const std::vector<Case> cases = {
        {"SELECT 1", {}, "SELECT 1", 0},
        {"UPDATE t SET a = a + $1 WHERE id = $2 AND a + $1 >= 0",
         {T::Integer, T::Text},
         "UPDATE t SET a = a + $1::int8 WHERE id = $2::text AND a + $1::int8 >= 0",
         2},
        // Quoted text, quoted names and comments are not parameters.
        {"SELECT '$1', \"$2\", $3 -- $4\n, $1",
         {T::Text, T::Text, T::Integer},
         "SELECT '$1', \"$2\", $3::int8 -- $4\n, $1::text",
         3},
        {"SELECT 'it''s $1', $12", {}, "SELECT 'it''s $1', $12", 12},
        {"SELECT $2", {T::Integer}, "SELECT $2", 2},  // $2 was never bound: PostgreSQL reads it as NULL
        {"SELECT $$x$$, $", {}, "SELECT $$x$$, $", 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a count that is never written shows up as a
        // failure.
        int count = -1;
        EXPECT_EQ(PgSession::typedParameters(c.sql, c.types, count), c.sent) << c.sql;
        EXPECT_EQ(count, c.count) << c.sql;
    }
    int count = 0;
    EXPECT_THROW(PgSession::typedParameters("SELECT $1000", {}, count), api::StorageError);
}

TEST(PgSessionTest, IntegersAreReadAsSqliteReadsThem) {
    // Fractions are cut toward zero, so -0.5 gives 0. The letters t and f are how PostgreSQL
    // writes booleans as text. The smallest value comes from numeric_limits because its digits
    // without the minus sign do not fit in an int64.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"123.999", 123},  // a numeric sum or average: its whole part
        {"-0.5", 0},
        {"t", 1},
        {"f", 0},
        {"", 0},
        {"abc", 0},
        {"9223372036854775807", 9223372036854775807},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(PgSession::integerOf(text), value) << text;
    // The first two are one step beyond either end of the range. They must throw, not wrap or stop
    // at the limit.
    for (const auto* tooLarge : {"9223372036854775808", "-9223372036854775809", "100000000000000000000"})
        EXPECT_THROW(PgSession::integerOf(tooLarge), api::StorageError) << tooLarge;
}

TEST(PgConnectionStringTest, AnotherDatabaseOnTheSameServer) {
    EXPECT_TRUE(api::PgConnectionString::parses("host=/tmp/pg user=rummy dbname=postgres"));
    EXPECT_TRUE(api::PgConnectionString::parses("postgresql://rummy@localhost:5433/postgres?sslmode=disable"));
    EXPECT_TRUE(api::PgConnectionString::parses(""));
    EXPECT_FALSE(api::PgConnectionString::parses("host"));
    EXPECT_FALSE(api::PgConnectionString::parses("no_such_option=1"));
    // Inside the quotes a backslash escapes both the apostrophe and the backslash, so the password
    // has to be unescaped when read and escaped again when written.
    const auto other =
        api::PgConnectionString::withDatabase(R"(host=/tmp/pg user=rummy password='it\'s \\' dbname=postgres)", "t1");
    // Searches the whole result for the old database name, which works only because no other value
    // in the input contains that word.
    EXPECT_EQ(other.find("postgres"), std::string::npos) << other;
    EXPECT_NE(other.find("dbname='t1'"), std::string::npos) << other;
    EXPECT_NE(other.find("host='/tmp/pg'"), std::string::npos) << other;
    EXPECT_NE(other.find(R"(password='it\'s \\')"), std::string::npos) << other;
    const auto fromUri = api::PgConnectionString::withDatabase("postgresql://rummy@localhost:5433/postgres", "t2");
    // A URI comes back in the keyword form, with each value in quotes.
    EXPECT_NE(fromUri.find("port='5433'"), std::string::npos) << fromUri;
    EXPECT_NE(fromUri.find("dbname='t2'"), std::string::npos) << fromUri;
    EXPECT_THROW(api::PgConnectionString::withDatabase("host", "t3"), api::StorageError);
}

// ---- on a PostgreSQL server (RUMMY_TEST_POSTGRES) ------------------------------------------------------

class PgStorageTest : public ::testing::Test {
protected:
    // Skipping here also keeps the test body from running, so no test meets the null pointers left
    // behind.
    void SetUp() override {
        if (!TestDatabase::postgresServer())
            GTEST_SKIP() << "RUMMY_TEST_POSTGRES names no PostgreSQL server (./test --postgres starts one)";
        database_ = std::make_unique<TestDatabase>(TestDatabase::Backend::Postgres);
        storage_ = database_->open();
        // What PostgreSQL says when a concurrent transaction got in first, or two waited for each other.
        database_->exec(
            "CREATE FUNCTION conflict(code TEXT) RETURNS BIGINT LANGUAGE plpgsql AS $$"
            " BEGIN RAISE EXCEPTION 'a made-up conflict' USING ERRCODE = code; END $$");
    }

    // Runs a write transaction whose body fails with `code` on its first `failures` runs; how many runs it took.
    int runFailing(const std::string& code, int failures) {
        // Lives outside the transaction, so a rollback does not undo it and every attempt is
        // counted.
        int runs = 0;
        storage_->transaction(Kind::Write, [&](api::SqlSession& s) {
            ++runs;
            // Each run writes a key of its own, so the rows left afterwards tell which runs were
            // committed.
            s.query("INSERT INTO app_settings (key, value) VALUES ($1, 'x')")
                .bind(1, "run-" + std::to_string(runs))
                .run();
            // Fails after the insert, so that there is something to roll back.
            if (runs <= failures) s.query("SELECT conflict($1)").bind(1, code).run();
        });
        return runs;
    }

    std::unique_ptr<TestDatabase> database_;
    // Declared after database_ and therefore destroyed before it, which closes the storage while
    // its database still exists.
    std::unique_ptr<api::Storage> storage_;
};

TEST_F(PgStorageTest, AConflictRunsTheBodyAgainAndOnlyTheLastRunIsKept) {
    // The PostgreSQL codes for a serialization failure and a detected deadlock. Both mean that the
    // same transaction may succeed if run again.
    for (const auto* code : {"40001", "40P01"}) {
        // Two failures and one success make three runs.
        EXPECT_EQ(runFailing(code, 2), 3) << code;
        EXPECT_EQ(TestDatabase::rows(*storage_, "SELECT key FROM app_settings WHERE key LIKE 'run-%' ORDER BY key"),
                  "run-3")
            << "the runs that failed left nothing";
        // The second code counts from run-1 again and would otherwise meet the run-3 row of the
        // first.
        database_->exec("DELETE FROM app_settings WHERE key LIKE 'run-%'");
    }
}

TEST_F(PgStorageTest, ConflictsWithoutEndAreReportedAfterABoundedNumberOfRuns) {
    int runs = 0;
    try {
        // Far more failures than the storage may sit through. When the call throws, nothing is
        // assigned and runs stays 0.
        runs = runFailing("40001", 1'000);
        ADD_FAILURE() << "no error after " << runs << " runs";
    } catch (const api::StorageError& error) {
        EXPECT_NE(std::string(error.what()).find("busy"), std::string::npos) << error.what();
    }
    EXPECT_EQ(TestDatabase::text(*storage_, "SELECT COUNT(*) FROM app_settings WHERE key LIKE 'run-%'"), "0");
    // Any other failure is final at once.
    runs = 0;
    EXPECT_THROW(storage_->transaction(Kind::Write,
                                       [&](api::SqlSession& s) {
                                           ++runs;
                                           // 23505 is a unique violation, which running the body
                                           // again would not cure.
                                           s.query("SELECT conflict('23505')").run();
                                       }),
                 api::StorageError);
    EXPECT_EQ(runs, 1);
}

TEST_F(PgStorageTest, AConnectionTheServerClosedIsReplacedWithoutTheCallerNoticing) {
    const auto id = storage_->createUser({"Asha", "asha@x.in", "9000000001", "h", "CODE0001", 0, 0}).id;
    ASSERT_TRUE(storage_->findUserById(id));  // the connection now waits in the pool
    // Ends every other session on this database but spares the one running the statement, so the
    // pooled connection is dead without the storage knowing.
    database_->exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
        "pg_backend_pid()");
    // The first use of the dead connection must succeed on a new one. A balance of exactly 500
    // shows that the deposit was applied once.
    EXPECT_TRUE(storage_->changeBalance(id, 500, "deposit", "", 1));
    EXPECT_EQ(storage_->balance(id)->balancePaise, 500);
}

TEST_F(PgStorageTest, AConnectionLostBeforeCommitRunsTheBodyAgainOnAnother) {
    int runs = 0;
    storage_->transaction(Kind::Write, [&](api::SqlSession& s) {
        // Stores the number of the run as the value, so the surviving row names the run that was
        // committed.
        s.query("INSERT INTO app_settings (key, value) VALUES ('lost', $1)").bind(1, std::to_string(++runs)).run();
        // The first run ends its own server session after the insert. That uncommitted row is
        // lost, and the second run writes 2 on another connection.
        if (runs == 1) s.query("SELECT pg_terminate_backend(pg_backend_pid())").run();
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(TestDatabase::text(*storage_, "SELECT value FROM app_settings WHERE key = 'lost'"), "2");
}

TEST_F(PgStorageTest, ATextWithANulIsRefusedRatherThanCutShort) {
    // The length is given because a string built from the literal alone would end at the NUL and
    // hold just "a".
    const std::string withNul("a\0b", 3);
    EXPECT_THROW(storage_->setAppSetting("app_url", withNul), api::StorageError);
    EXPECT_EQ(storage_->appInfo().appUrl, "");
}

TEST_F(PgStorageTest, TheSchemaKeepsUserIdsAndTheIndexOfEveryRecord) {
    // Two servers starting on one database migrate it once.
    std::vector<std::thread> servers;
    // SetUp has already opened this database once, so these three threads race each other over a
    // schema that exists.
    for (int i = 0; i < 3; ++i) servers.emplace_back([&] { EXPECT_NO_THROW(database_->open()); });
    for (auto& server : servers) server.join();
    // One row per migration: a migration recorded twice would make the count too high.
    EXPECT_EQ(TestDatabase::text(*storage_, "SELECT COUNT(*) FROM schema_version"),
              std::to_string(api::PgStorage::migrations().size()));
    // A record rewritten or removed takes its index rows along.
    ASSERT_EQ(storage_->storeRecord("D1", "T1", R"({"players":[{"userId":4}]})", 5),
              api::Storage::RecordOutcome::Stored);
    // Changes the table directly, past storeRecord, so the index rows have to follow inside the
    // database itself. The deal must move from user 4 to user 5.
    database_->exec(R"(UPDATE deals SET record = '{"players":[{"userId":5}]}' WHERE deal_id = 'D1')");
    EXPECT_FALSE(storage_->newestGameOf("T1", 4));
    EXPECT_EQ(storage_->newestGameOf("T1", 5), "D1");
    database_->exec("DELETE FROM deals");
    EXPECT_EQ(TestDatabase::text(*storage_, "SELECT COUNT(*) FROM deal_players"), "0");
}

}  // namespace
