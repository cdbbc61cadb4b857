#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/api/SqliteStorage.h"
#include "server/api/StorageError.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class SqliteStorageTest : public ::testing::Test {
protected:
    // Runs SQL on the file outside the storage, as an older server or an operator would have.
    void execRaw(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    TemporaryFolder folder_{"rummy-storage-test"};
    std::string path_ = folder_.file("api.sqlite");
};

TEST_F(SqliteStorageTest, FreshFileGetsTheLatestSchemaInWalMode) {
    api::SqliteStorage storage(path_);
    EXPECT_EQ(storage.schemaVersion(), static_cast<int>(api::SqliteStorage::migrations().size()));
    // The offers come from the offers file when the service first starts on the file.
    EXPECT_TRUE(storage.preRooms().empty());
    EXPECT_FALSE(storage.preRoomsSeeded());
    EXPECT_EQ(storage.appInfo().appVersion, "1.0");
    EXPECT_TRUE(std::filesystem::exists(path_ + "-wal"));
}

TEST_F(SqliteStorageTest, OlderFileIsMigratedAndKeepsItsAccounts) {
    execRaw("CREATE TABLE schema_version (version INTEGER NOT NULL);" + api::SqliteStorage::migrations()[0] +
            "INSERT INTO schema_version VALUES (1);"
            "INSERT INTO users (name, email, mobile, password_hash, r_code) VALUES ('Old', 'old@x.in', '9000000000', "
            "'h', 'OLDCODE1');");
    api::SqliteStorage storage(path_);
    EXPECT_EQ(storage.schemaVersion(), static_cast<int>(api::SqliteStorage::migrations().size()));
    const auto user = storage.findUserByLogin("OLD@x.in");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "Old");
    EXPECT_EQ(storage.findUserIdByReferralCode("OLDCODE1"), user->id);
    EXPECT_FALSE(storage.preRoomsSeeded());
}

TEST_F(SqliteStorageTest, ReopeningChangesNothingAndANewerFileIsRefused) {
    { api::SqliteStorage first(path_); }
    { api::SqliteStorage second(path_); }
    execRaw("SELECT 1");
    {
        api::SqliteStorage third(path_);
        EXPECT_EQ(third.schemaVersion(), static_cast<int>(api::SqliteStorage::migrations().size()));
        EXPECT_TRUE(third.preRooms().empty());
    }
    execRaw("INSERT INTO schema_version VALUES (999)");
    EXPECT_THROW(api::SqliteStorage newer(path_), api::StorageError);
}

TEST_F(SqliteStorageTest, CreateUserRefusesTakenAddressesAndCodes) {
    api::SqliteStorage storage(path_);
    api::Storage::NewUser user{"A", "a@x.in", "9000000001", "hash", "CODE0001", 0, 1};
    const auto created = storage.createUser(user);
    ASSERT_EQ(created.outcome, api::Storage::CreateOutcome::Created);
    auto again = user;
    again.email = "A@X.IN";
    again.mobile = "9000000002";
    EXPECT_EQ(storage.createUser(again).outcome, api::Storage::CreateOutcome::EmailTaken);
    again = user;
    again.email = "b@x.in";
    EXPECT_EQ(storage.createUser(again).outcome, api::Storage::CreateOutcome::MobileTaken);
    again.mobile = "9000000003";
    EXPECT_EQ(storage.createUser(again).outcome, api::Storage::CreateOutcome::ReferralCodeTaken);
    again.referralCode = "CODE0002";
    EXPECT_EQ(storage.createUser(again).outcome, api::Storage::CreateOutcome::Created);
    EXPECT_TRUE(storage.findUserById(created.id));
    EXPECT_FALSE(storage.findUserById(created.id + 100));
}

TEST_F(SqliteStorageTest, BalancesFromBeforeTheLedgerOpenItAndStayAsTheyWere) {
    execRaw("CREATE TABLE schema_version (version INTEGER NOT NULL);" + api::SqliteStorage::migrations()[0] +
            api::SqliteStorage::migrations()[1] +
            "INSERT INTO schema_version VALUES (1), (2);"
            "INSERT INTO users (name, email, mobile, password_hash, r_code, coin_paise, deposit_paise) VALUES"
            " ('Rich', 'r@x.in', '9000000000', 'h', 'RICH0001', 123456, 100000),"
            " ('Broke', 'b@x.in', '9000000001', 'h', 'BROK0001', 0, 0);");
    api::SqliteStorage storage(path_);
    const auto rich = storage.findUserByLogin("r@x.in");
    ASSERT_TRUE(rich);
    EXPECT_EQ(rich->coinPaise, 123456);
    EXPECT_EQ(storage.balance(rich->id)->balancePaise, 123456);
    // The deposited part never exceeds what is left, so the withdrawable rest never goes negative.
    ASSERT_TRUE(storage.changeBalance(rich->id, -50000, "withdrawal", "", 5));
    EXPECT_EQ(storage.findUserById(rich->id)->depositPaise, 73456);
    EXPECT_FALSE(storage.changeBalance(rich->id, -73457, "withdrawal", "", 6)) << "below zero";
    EXPECT_EQ(storage.balance(rich->id)->balancePaise, 73456);

    // The ledger opens with what each account had, so it adds up to the balance.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*), SUM(amount_paise) FROM ledger GROUP BY user_id", -1, &statement,
                                 nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(statement, 0), 2);
    EXPECT_EQ(sqlite3_column_int64(statement, 1), 73456);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << "an empty balance needs no opening row";
    sqlite3_finalize(statement);
    // Nothing else that writes to the file can make a balance negative either.
    char* error = nullptr;
    EXPECT_NE(sqlite3_exec(db, "UPDATE users SET coin_paise = -1", nullptr, nullptr, &error), SQLITE_OK);
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(SqliteStorageTest, SettlesRacingEachOtherApplyEachDealOnceAndStopAtZero) {
    api::SqliteStorage storage(path_);
    std::vector<std::int64_t> players;
    for (int i = 0; i < 2; ++i) {
        const auto n = std::to_string(i);
        players.push_back(storage.createUser({"P" + n, n + "@x.in", "900000000" + n, "h", "CODE" + n, 0, 0}).id);
        ASSERT_TRUE(storage.changeBalance(players.back(), 1'000, "deposit", "", 0));
    }
    // Eight writers each try the same 15 deals of 100 paise from player 0 to player 1 (90 after a fee of
    // 10): player 0 can hold the stake of 10 of them, and each deal may be applied once.
    int held = 0;
    for (int d = 0; d < 15; ++d) {
        const auto result = storage.reserve("deal-" + std::to_string(d), {{players[0], 100}, {players[1], 1}}, 0);
        held += result.outcome == api::Storage::ReserveOutcome::Reserved ? 1 : 0;
    }
    ASSERT_EQ(held, 10);
    std::vector<std::thread> writers;
    std::atomic<int> settled{0};
    for (int w = 0; w < 8; ++w) {
        writers.emplace_back([&] {
            for (int d = 0; d < 15; ++d) {
                const auto result = storage.settle(
                    {"deal-" + std::to_string(d), "T", {{players[0], -100}, {players[1], 90}}, 10, "{}", 0, {}});
                if (result.outcome == api::Storage::SettleOutcome::Settled) ++settled;
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(settled.load(), 10);
    EXPECT_EQ(storage.balance(players[0])->balancePaise, 0);
    EXPECT_EQ(storage.balance(players[1])->balancePaise, 1'900);
    EXPECT_EQ(storage.platformBalance(), 100);
}

// A file as the server before the score-board index left it: schema version 3.
std::string versionThree() {
    const auto& steps = api::SqliteStorage::migrations();
    return "CREATE TABLE schema_version (version INTEGER NOT NULL);" + steps[0] + steps[1] + steps[2] +
           "INSERT INTO schema_version VALUES (1), (2), (3);";
}

TEST_F(SqliteStorageTest, OlderFileIndexesItsStoredDealsAndMakesWayForTheOffersFile) {
    execRaw(versionThree() +
            "INSERT INTO deals (deal_id, table_id, record, fee_paise, created_at) VALUES"
            " ('D1', 'T1', '{\"players\":[{\"userId\":\"7\"},{\"userId\":8}]}', 0, 10),"
            " ('D2', 'T1', 'not json at all', 0, 11),"
            " ('D3', 'T1', '{\"gameId\":\"G1\",\"players\":[{\"userId\":\"8\"}]}', 0, 12);");
    api::SqliteStorage storage(path_);
    EXPECT_EQ(storage.newestGameOf("T1", 7), "D1") << "a record without a game id is a game of its own";
    EXPECT_EQ(storage.newestGameOf("T1", 8), "G1");
    EXPECT_FALSE(storage.newestGameOf("T1", 9));
    EXPECT_FALSE(storage.newestGameOf("T2", 7));
    ASSERT_EQ(storage.gameDeals("T1", "G1").size(), 1u);
    EXPECT_EQ(storage.gameDeals("T1", "G1")[0].dealId, "D3");
    // The offers nobody changed give way to the offers file's; the service writes those.
    EXPECT_TRUE(storage.allPreRooms().empty());
    EXPECT_FALSE(storage.preRoomsSeeded());
}

TEST_F(SqliteStorageTest, OffersAnOperatorChangedStayAsTheyAre) {
    execRaw(versionThree() + "UPDATE pre_rooms SET price_paise = 75 WHERE id = 2;");
    api::SqliteStorage storage(path_);
    EXPECT_EQ(storage.preRooms().size(), 5u);
    EXPECT_TRUE(storage.preRoomsSeeded());
    EXPECT_FALSE(storage.seedPreRooms({api::PreRoom{}})) << "offers of their own are never overwritten";
    EXPECT_EQ(storage.preRooms().size(), 5u);
}

TEST_F(SqliteStorageTest, AnyRecordIsStoredAndOnlyItsListedPlayersAreIndexed) {
    api::SqliteStorage storage(path_);
    struct Case {
        std::string record;
        std::vector<std::int64_t> indexed;
    };
    const std::vector<Case> cases = {
        {"not json", {}},
        {"[1, 2]", {}},
        {R"({"players": "Asha"})", {}},
        {R"({"players": [1, "a", {"userId": "x"}, {"userId": -3}, {"name": "no id"}]})", {}},
        {R"({"kind": "game", "gameId": "G", "players": [{"userId": 5}]})", {}},
        {R"({"gameId": "G", "players": [{"userId": "5"}, {"userId": 6}]})", {5, 6}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto deal = "deal-" + std::to_string(++n);
        ASSERT_EQ(storage.settle({deal, "T" + std::to_string(n), {}, 0, c.record, n, {}}).outcome,
                  api::Storage::SettleOutcome::Settled)
            << c.record;
        for (std::int64_t user = 1; user <= 6; ++user) {
            const bool listed = std::find(c.indexed.begin(), c.indexed.end(), user) != c.indexed.end();
            EXPECT_EQ(storage.newestGameOf("T" + std::to_string(n), user).has_value(), listed)
                << c.record << " user " << user;
        }
    }
}

TEST_F(SqliteStorageTest, ReportsStopAtTheLimitOfTheWindow) {
    api::SqliteStorage storage(path_);
    api::Storage::Report report{"game", 4, "T1-2", "T1", 2, {}, "The cards froze.", 1000};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(storage.addReport(report, 3, 0), api::Storage::ReportOutcome::Stored) << i;
    EXPECT_EQ(storage.addReport(report, 3, 0), api::Storage::ReportOutcome::LimitReached);
    EXPECT_EQ(storage.addReport(report, 3, 1000), api::Storage::ReportOutcome::Stored) << "older ones are outside";
    report.userId = 5;
    EXPECT_EQ(storage.addReport(report, 3, 0), api::Storage::ReportOutcome::Stored) << "the limit is per player";
    EXPECT_EQ(storage.reportCount(4), 4);
}

}  // namespace
