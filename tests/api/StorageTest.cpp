/*
 * Runs one set of behavioural checks against SQLite and PostgreSQL, so that a difference between
 * the two storages shows up as a failing test. The fixture gives a test its own database. The test
 * then calls open() to get a Storage on it, or first calls createVersion() to leave an older
 * schema with rows in it and opens that to see what the migration does. Checks often compare what
 * the Storage methods answer with what raw SQL finds in the tables. The racing tests share one
 * Storage among threads, join them, and only then compare totals that must come out the same for
 * any interleaving.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/api/LedgerWriter.h"
#include "server/api/PgStorage.h"
#include "server/api/SqliteStorage.h"
#include "server/api/StorageError.h"
#include "tests/support/TestDatabase.h"

namespace {

using api::Storage;
using Backend = TestDatabase::Backend;
using Kind = Storage::TransactionKind;

// What every Storage does, on each database we run on: SQLite always, PostgreSQL when RUMMY_TEST_POSTGRES
// names a server (skipped otherwise). Raw SQL stands in for an older server or an operator.
class StorageTest : public ::testing::TestWithParam<Backend> {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so a skipped test never
    // reaches the null database_.
    void SetUp() override {
        if (GetParam() == Backend::Postgres && !TestDatabase::postgresServer())
            GTEST_SKIP() << "RUMMY_TEST_POSTGRES names no PostgreSQL server (./test --postgres starts one)";
        database_ = std::make_unique<TestDatabase>(GetParam());
    }

    // May be called more than once in a test: each call opens the same database again, which is
    // how the reopening test sees what an earlier Storage left behind.
    std::unique_ptr<Storage> open() { return database_->open(); }
    const std::vector<std::string>& migrations() const {
        return GetParam() == Backend::Postgres ? api::PgStorage::migrations() : api::SqliteStorage::migrations();
    }
    // A database as a server of that schema version left it.
    void createVersion(int version, const std::string& then = "") {
        std::string sql = "CREATE TABLE schema_version (version INTEGER NOT NULL);";
        // Steps count from 1 and the vector from 0, so step 3 runs migrations()[2]. Every step
        // adds its own row, so version 3 leaves the rows 1, 2 and 3.
        for (int step = 1; step <= version; ++step)
            sql += migrations()[static_cast<std::size_t>(step - 1)] + ";INSERT INTO schema_version VALUES (" +
                   std::to_string(step) + ");";
        // The extra SQL goes last because it fills tables which the steps before it create.
        database_->exec(sql + then);
    }
    static std::int64_t newUser(Storage& storage, int n, std::int64_t paise = 0) {
        const auto s = std::to_string(n);
        const auto id =
            storage.createUser({"P" + s, s + "@x.in", "90000000" + std::to_string(10 + n), "h", "CODE" + s, 0, 0}).id;
        // The opening money goes through changeBalance rather than straight into the users table,
        // so the ledger has a row for it and still adds up to the balance.
        if (paise != 0) {
            EXPECT_TRUE(storage.changeBalance(id, paise, "deposit", "", 0));
        }
        return id;
    }
    static std::string text(Storage& storage, const std::string& sql) { return TestDatabase::text(storage, sql); }

    // Null until SetUp has chosen the backend.
    std::unique_ptr<TestDatabase> database_;
};

// The suffix replaces the default index, so a failure reads as "/Postgres" or "/Sqlite" instead of
// "/1" or "/0". GoogleTest needs these names to be unique and made of plain characters.
INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                             return backend.param == Backend::Postgres ? "Postgres" : "Sqlite";
                         });

// ---- schema ------------------------------------------------------------------------------------------

TEST_P(StorageTest, BothDatabasesHaveTheSameSchemaSteps) {
    // Compares only the number of steps. The version is that number, so a step added for one
    // database needs a counterpart for the other, or the same version would mean different things.
    EXPECT_EQ(api::PgStorage::migrations().size(), api::SqliteStorage::migrations().size());
    const auto storage = open();
    EXPECT_EQ(storage->backend(), GetParam() == Backend::Postgres ? "postgres" : "sqlite");
    EXPECT_EQ(storage->schemaVersion(), static_cast<int>(migrations().size()));
    // The offers come from the offers file when the service first starts on the database.
    EXPECT_TRUE(storage->preRooms().empty());
    // Having no offers and having been seeded are separate facts: an empty list alone does not
    // count as seeded.
    EXPECT_FALSE(storage->preRoomsSeeded());
    EXPECT_EQ(storage->appInfo().appVersion, "1.0");
}

TEST_P(StorageTest, ReopeningChangesNothingAndANewerDatabaseIsRefused) {
    { const auto first = open(); }
    {
        // The first storage is closed by the end of its block, so this open() finds a finished
        // schema and must not run any step again.
        const auto second = open();
        EXPECT_EQ(second->schemaVersion(), static_cast<int>(migrations().size()));
        EXPECT_TRUE(second->preRooms().empty());
    }
    // 999 is far above the number of known steps. Opening must fail instead of working on a schema
    // this code does not know.
    database_->exec("INSERT INTO schema_version VALUES (999)");
    EXPECT_THROW(open(), api::StorageError);
}

TEST_P(StorageTest, AnOlderDatabaseIsMigratedAndKeepsItsAccounts) {
    // Version 1 is the oldest start, so this runs all the later steps over a row that was there
    // before them.
    createVersion(1,
                  "INSERT INTO users (name, email, mobile, password_hash, r_code) VALUES ('Old', 'old@x.in', "
                  "'9000000000', 'h', 'OLDCODE1');");
    const auto storage = open();
    EXPECT_EQ(storage->schemaVersion(), static_cast<int>(migrations().size()));
    // The address was stored in lower case, so this also shows that an account from the old schema
    // is found whatever the case of the login.
    const auto user = storage->findUserByLogin("OLD@x.in");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->name, "Old");
    EXPECT_EQ(storage->findUserIdByReferralCode("OLDCODE1"), user->id);
    EXPECT_FALSE(storage->preRoomsSeeded());
    // The migration must carry the id sequence along with the rows. If it started again at 1, a
    // new account would collide with an old one.
    EXPECT_EQ(newUser(*storage, 1), user->id + 1) << "new accounts go after the old ones";
}

// Rich starts with 123456 paise, 100000 of them deposited, and Broke with nothing. After the
// withdrawal of 50000 Rich's ledger holds two rows, 123456 and -50000, which add up to 73456.
// Broke has no row and so does not appear in the grouped result.
TEST_P(StorageTest, BalancesFromBeforeTheLedgerOpenItAndNothingMakesOneNegative) {
    createVersion(2,
                  "INSERT INTO users (name, email, mobile, password_hash, r_code, coin_paise, deposit_paise) VALUES"
                  " ('Rich', 'r@x.in', '9000000000', 'h', 'RICH0001', 123456, 100000),"
                  " ('Broke', 'b@x.in', '9000000001', 'h', 'BROK0001', 0, 0);");
    const auto storage = open();
    const auto rich = storage->findUserByLogin("r@x.in");
    ASSERT_TRUE(rich);
    EXPECT_EQ(storage->balance(rich->id)->balancePaise, 123456);
    // The deposited part never exceeds what is left, so the withdrawable rest never goes negative.
    ASSERT_TRUE(storage->changeBalance(rich->id, -50000, "withdrawal", "", 5));
    // 123456 - 50000 leaves 73456, which is less than the 100000 deposited, so the deposited part
    // is cut down to the whole balance.
    EXPECT_EQ(storage->findUserById(rich->id)->depositPaise, 73456);
    // One paisa more than the balance: 73456 - 73457 would be -1. The refusal comes back as false,
    // not as an exception.
    EXPECT_FALSE(storage->changeBalance(rich->id, -73457, "withdrawal", "", 6)) << "below zero";
    EXPECT_EQ(storage->balance(rich->id)->balancePaise, 73456);
    // The ledger opens with what each account had, so it adds up to the balance; an empty one needs no row.
    EXPECT_EQ(TestDatabase::rows(*storage,
                                 "SELECT user_id || ':' || COUNT(*) || ':' || SUM(amount_paise) FROM ledger "
                                 "GROUP BY user_id ORDER BY user_id"),
              std::to_string(rich->id) + ":2:73456");
    // Nothing else that writes to the database can make a balance negative either.
    EXPECT_THROW(database_->exec("UPDATE users SET coin_paise = -1"), std::exception);
    // The raw UPDATE names no account, so it touches both. It fails as a whole and Rich's balance
    // is what it was.
    EXPECT_EQ(storage->balance(rich->id)->balancePaise, 73456);
}

TEST_P(StorageTest, AnOlderDatabaseIndexesItsStoredDealsAndMakesWayForTheOffersFile) {
    // User ids occur both as text and as numbers, because stored records have both forms. D2 is no
    // JSON at all: it must not stop the migration, and it puts nobody in the index.
    createVersion(3,
                  "INSERT INTO deals (deal_id, table_id, record, fee_paise, created_at) VALUES"
                  " ('D1', 'T1', '{\"players\":[{\"userId\":\"7\"},{\"userId\":8}]}', 0, 10),"
                  " ('D2', 'T1', 'not json at all', 0, 11),"
                  " ('D3', 'T1', '{\"gameId\":\"G1\",\"players\":[{\"userId\":\"8\"}]}', 0, 12);");
    const auto storage = open();
    EXPECT_EQ(storage->newestGameOf("T1", 7), "D1") << "a record without a game id is a game of its own";
    // User 8 is in D1, stored at 10, and in D3, stored at 12. The later one wins, and its game id
    // G1 is the answer.
    EXPECT_EQ(storage->newestGameOf("T1", 8), "G1");
    EXPECT_FALSE(storage->newestGameOf("T1", 9));
    EXPECT_FALSE(storage->newestGameOf("T2", 7));
    // D1 and D2 are at the same table but carry no game id G1, so only D3 belongs to the game.
    ASSERT_EQ(storage->gameDeals("T1", "G1").size(), 1u);
    EXPECT_EQ(storage->gameDeals("T1", "G1")[0].dealId, "D3");
    // The offers nobody changed give way to the offers file's; the service writes those.
    EXPECT_TRUE(storage->allPreRooms().empty());
    EXPECT_FALSE(storage->preRoomsSeeded());
}

TEST_P(StorageTest, OffersAnOperatorChangedStayAsTheyAre) {
    // One changed price is enough to keep the whole list: all five offers stay, the four untouched
    // ones too, and the list counts as seeded.
    createVersion(3, "UPDATE pre_rooms SET price_paise = 75 WHERE id = 2;");
    const auto storage = open();
    EXPECT_EQ(storage->preRooms().size(), 5u);
    EXPECT_TRUE(storage->preRoomsSeeded());
    EXPECT_FALSE(storage->seedPreRooms({api::PreRoom{}})) << "offers of their own are never overwritten";
    // Counted again after the refused seeding, which must not have added its offer.
    EXPECT_EQ(storage->preRooms().size(), 5u);
}

// ---- accounts ----------------------------------------------------------------------------------------

TEST_P(StorageTest, CreateUserRefusesTakenAddressesAndCodes) {
    const auto storage = open();
    // The retries below free one field at a time, so the outcome also shows which clash is named
    // first: a taken address before a taken code, and a taken mobile before a taken code.
    Storage::NewUser user{"A", "a@x.in", "9000000001", "hash", "CODE0001", 0, 1};
    const auto created = storage->createUser(user);
    ASSERT_EQ(created.outcome, Storage::CreateOutcome::Created);
    auto again = user;
    // Differs from the stored address only in case, which still counts as taken.
    again.email = "A@X.IN";
    again.mobile = "9000000002";
    EXPECT_EQ(storage->createUser(again).outcome, Storage::CreateOutcome::EmailTaken);
    // Starting again from the first user brings back its mobile number, so with a new address the
    // number is the next thing to clash.
    again = user;
    again.email = "b@x.in";
    EXPECT_EQ(storage->createUser(again).outcome, Storage::CreateOutcome::MobileTaken);
    again.mobile = "9000000003";
    EXPECT_EQ(storage->createUser(again).outcome, Storage::CreateOutcome::ReferralCodeTaken);
    again.referralCode = "CODE0002";
    const auto second = storage->createUser(again);
    EXPECT_EQ(second.outcome, Storage::CreateOutcome::Created);
    EXPECT_GT(second.id, created.id);
    EXPECT_TRUE(storage->findUserById(created.id));
    EXPECT_FALSE(storage->findUserById(created.id + 100));
}

TEST_P(StorageTest, SignUpsRacingForOneAddressMakeOneAccount) {
    const auto storage = open();
    std::vector<std::thread> signUps;
    // Sized before the threads start, so each thread writes only its own element and the vector
    // never reallocates under them. No lock is needed.
    std::vector<Storage::CreateOutcome> outcomes(6);
    for (int i = 0; i < 6; ++i)
        signUps.emplace_back([&, i] {
            // The loop index is captured by value. By reference, a thread could read it after the
            // loop has moved on.
            const auto n = std::to_string(i);
            // Half of them write the address in capitals; every mobile and code is different.
            outcomes[static_cast<std::size_t>(i)] =
                storage
                    ->createUser({"R" + n, i % 2 ? "RACE@X.IN" : "race@x.in", "91000000" + std::to_string(10 + i), "h",
                                  "RACE000" + n, 0, 0})
                    .outcome;
        });
    // The joins must come before the counts: until then a thread may still be writing its outcome.
    for (auto& signUp : signUps) signUp.join();
    // Which spelling wins is left open. What is fixed is one Created and five EmailTaken, so a
    // losing sign-up gets an ordinary outcome and not an exception.
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), Storage::CreateOutcome::Created), 1);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), Storage::CreateOutcome::EmailTaken), 5);
    EXPECT_EQ(text(*storage, "SELECT COUNT(*) FROM users"), "1");
}

TEST_P(StorageTest, AccountsAreFoundByEitherLoginInAnyCaseOfTheAddress) {
    const auto storage = open();
    const auto id = storage->createUser({"Asha", "Asha.Rao@Example.in", "9876500011", "h", "ASHA0001", 0, 5}).id;
    for (const auto* login : {"asha.rao@example.in", "ASHA.RAO@EXAMPLE.IN", "Asha.Rao@Example.in", "9876500011"}) {
        const auto found = storage->findUserByLogin(login);
        ASSERT_TRUE(found) << login;
        EXPECT_EQ(found->id, id);
        EXPECT_EQ(found->email, "Asha.Rao@Example.in") << "kept as written";
    }
    // Part of an address is no match, and the "%" below is taken literally, not as the wildcard of
    // a LIKE pattern.
    EXPECT_FALSE(storage->findUserByLogin("asha.rao@example"));
    EXPECT_FALSE(storage->findUserByLogin("%"));
    EXPECT_TRUE(storage->emailTaken("asha.RAO@example.IN"));
    EXPECT_TRUE(storage->mobileTaken("9876500011"));
    EXPECT_FALSE(storage->mobileTaken("987650001"));
    // Only ASCII letters fold, as SQLite's NOCASE does.
    EXPECT_EQ(storage->createUser({"E", "\xc3\xa9@x.in", "9000000007", "h", "E0000001", 0, 0}).outcome,
              Storage::CreateOutcome::Created);
    // The two addresses are a small and a capital accented e in UTF-8. Folding them together here
    // would turn away on one database an account which the other accepts.
    EXPECT_EQ(storage->createUser({"E", "\xc3\x89@x.in", "9000000008", "h", "E0000002", 0, 0}).outcome,
              Storage::CreateOutcome::Created);
}

TEST_P(StorageTest, AccountUpdatesSayWhetherTheyFoundTheAccount) {
    const auto storage = open();
    const auto id = newUser(*storage, 1);
    EXPECT_TRUE(storage->updatePasswordHash(id, "new-hash"));
    // The quotes show that the token is stored as a value and cannot end the SQL string early.
    EXPECT_TRUE(storage->updateFcmToken(id, "it's a 'token'"));
    EXPECT_TRUE(storage->updateOnlineStatus(id, true, 99));
    EXPECT_TRUE(storage->setUserActive(id, false));
    const auto user = storage->findUserById(id);
    EXPECT_EQ(user->passwordHash, "new-hash");
    EXPECT_EQ(user->fcmToken, "it's a 'token'");
    EXPECT_FALSE(user->active);
    EXPECT_EQ(text(*storage, "SELECT online || ':' || last_seen FROM users"), "1:99");
    // An id just past the last one, zero and a negative id: none has a row, so each update must
    // answer false and not report success for a change that reached nobody.
    for (const auto missing : {id + 1, std::int64_t{0}, std::int64_t{-1}}) {
        EXPECT_FALSE(storage->updatePasswordHash(missing, "x"));
        EXPECT_FALSE(storage->updateFcmToken(missing, "x"));
        EXPECT_FALSE(storage->updateOnlineStatus(missing, true, 1));
        EXPECT_FALSE(storage->setUserActive(missing, true));
    }
    storage->setAppSetting("update_pop", "1");
    storage->setAppSetting("app_url", "https://example.in/app");
    EXPECT_TRUE(storage->appInfo().updatePopup);
    EXPECT_EQ(storage->appInfo().appUrl, "https://example.in/app");
}

// ---- money at the tables -----------------------------------------------------------------------------

TEST_P(StorageTest, ReservingIsAllOrNothingAndRepeatsAnswerAlike) {
    const auto storage = open();
    const auto a = newUser(*storage, 1, 1'000);
    const auto b = newUser(*storage, 2, 300);
    const auto inactive = newUser(*storage, 3, 5'000);
    ASSERT_TRUE(storage->setUserActive(inactive, false));

    // User a could pay, but b has 300 of the 500 asked. The answer lists only b, with the 300 b
    // does have, and a's part must not be held either.
    const auto refused = storage->reserve("D1", {{a, 500}, {b, 500}}, 0);
    EXPECT_EQ(refused.outcome, Storage::ReserveOutcome::Refused);
    ASSERT_EQ(refused.refused.size(), 1u);
    EXPECT_EQ(refused.refused[0].userId, b);
    EXPECT_EQ(refused.refused[0].paise, 300);
    EXPECT_EQ(storage->balance(a)->heldPaise, 0) << "nobody holds anything after a refusal";
    // The inactive user has 5000 paise and is asked for 1, so it is the account's state and not
    // its balance that refuses it. Both users are listed, not just the first one found.
    EXPECT_EQ(storage->reserve("D0", {{inactive, 1}, {a + 99, 1}}, 0).refused.size(), 2u)
        << "an inactive or unknown user has nothing to spend";

    EXPECT_EQ(storage->reserve("D1", {{b, 300}, {a, 500}}, 0).outcome, Storage::ReserveOutcome::Reserved);
    // The same users and amounts in another order are the same request, so a repeated call is
    // harmless. Another amount for the same deal, as in the next line, is a conflict and not an
    // update.
    EXPECT_EQ(storage->reserve("D1", {{a, 500}, {b, 300}}, 0).outcome, Storage::ReserveOutcome::AlreadyReserved);
    EXPECT_EQ(storage->reserve("D1", {{a, 400}, {b, 300}}, 0).outcome, Storage::ReserveOutcome::Conflict);
    // 1000 minus the 500 held for D1. The next two checks each ask for 501, one paisa too many.
    EXPECT_EQ(storage->balance(a)->spendable(), 500);
    EXPECT_EQ(storage->reserve("D2", {{a, 501}}, 0).outcome, Storage::ReserveOutcome::Refused) << "held elsewhere";
    EXPECT_FALSE(storage->changeBalance(a, -501, "withdrawal", "", 0)) << "a balance never drops below its holds";

    // The changes and the fee add up to zero: 270 - 300 + 30. The list of holds at the end is
    // empty, yet the holds under the deal's own id are released, as the balances below show.
    ASSERT_EQ(storage->settle({"D1", "T1", {{a, 270}, {b, -300}}, 30, "{}", 1, {}}).outcome,
              Storage::SettleOutcome::Settled);
    EXPECT_EQ(storage->balance(a)->balancePaise, 1'270);
    EXPECT_EQ(storage->balance(a)->heldPaise, 0);
    EXPECT_EQ(storage->balance(b)->balancePaise, 0);
    EXPECT_EQ(storage->platformBalance(), 30);
    // A settled deal takes no new holds, even for an amount which a could easily pay.
    EXPECT_EQ(storage->reserve("D1", {{a, 1}}, 0).outcome, Storage::ReserveOutcome::AlreadySettled);
}

TEST_P(StorageTest, SettlementsThatDisagreeWithTheHoldsChangeNothing) {
    const auto storage = open();
    const auto a = newUser(*storage, 1, 1'000);
    const auto b = newUser(*storage, 2, 1'000);
    const auto c = newUser(*storage, 3, 1'000);
    // User a holds 200 for the game and 100 for the rejoin, 300 together. User b holds 200, and c
    // holds nothing but has money.
    ASSERT_EQ(storage->reserve("G1", {{a, 200}, {b, 200}}, 0).outcome, Storage::ReserveOutcome::Reserved);
    ASSERT_EQ(storage->reserve("G1-r1", {{a, 100}}, 0).outcome, Storage::ReserveOutcome::Reserved);
    const auto before =
        TestDatabase::rows(*storage, "SELECT id || ':' || coin_paise || ':' || deposit_paise FROM users ORDER BY id");
    struct Case {
        std::vector<Storage::Amount> changes;
        Storage::SettleOutcome outcome;
        std::int64_t user;
    };
    // Each case breaks one rule and names the user who broke it. The second loser, c, has 1000
    // paise but no hold, and b would lose 201 with 200 held: what counts is the hold, not the
    // balance.
    const std::vector<Case> cases = {
        {{{a, 100}, {a + 50, -100}}, Storage::SettleOutcome::UnknownUser, a + 50},
        {{{a, 100}, {c, -100}}, Storage::SettleOutcome::NoHold, c},
        {{{a, 201}, {b, -201}}, Storage::SettleOutcome::ExceedsHold, b},
    };
    for (const auto& each : cases) {
        const auto result = storage->settle({"G1", "T1", each.changes, 0, "{}", 1, {"G1", "G1-r1"}});
        EXPECT_EQ(result.outcome, each.outcome);
        EXPECT_EQ(result.userId, each.user);
    }
    // The refused settlements must leave the holds in place too, or the valid settlement below
    // would have nothing to draw on.
    EXPECT_EQ(storage->balance(a)->heldPaise, 300);
    EXPECT_EQ(
        TestDatabase::rows(*storage, "SELECT id || ':' || coin_paise || ':' || deposit_paise FROM users ORDER BY id"),
        before);
    EXPECT_EQ(text(*storage, "SELECT COUNT(*) FROM deals"), "0");

    // The game's own holds and its rejoin's cover a's loss of 300 together.
    ASSERT_EQ(storage->settle({"G1", "T1", {{a, -300}, {b, 300}}, 0, "{}", 1, {"G1", "G1-r1"}}).outcome,
              Storage::SettleOutcome::Settled);
    // 1000 - 300. This takes both of a's holds, as the 200 under G1 alone would not cover the
    // loss.
    EXPECT_EQ(storage->balance(a)->balancePaise, 700);
    EXPECT_EQ(storage->balance(a)->heldPaise, 0);
    // The repeat names fewer holds than the first call, but the deal id alone decides that it was
    // settled. So b ends with 1300 and not 1600.
    EXPECT_EQ(storage->settle({"G1", "T1", {{a, -300}, {b, 300}}, 0, "{}", 1, {"G1"}}).outcome,
              Storage::SettleOutcome::AlreadySettled);
    EXPECT_EQ(storage->balance(b)->balancePaise, 1'300);
}

TEST_P(StorageTest, RecordsWithoutMoneyNeverPassForSettlements) {
    const auto storage = open();
    const auto a = newUser(*storage, 1, 1'000);
    // Storing a record makes a row in the same deals table that settlements use. Its settled
    // column stays 0, which is what tells the two apart.
    EXPECT_EQ(storage->storeRecord("R1", "T1", R"({"players":[{"userId":1}]})", 5), Storage::RecordOutcome::Stored);
    EXPECT_EQ(storage->storeRecord("R1", "T1", "{}", 6), Storage::RecordOutcome::AlreadyStored);
    EXPECT_EQ(text(*storage, "SELECT record || '|' || settled FROM deals WHERE deal_id = 'R1'"),
              R"({"players":[{"userId":1}]}|0)")
        << "the first record stays";
    // A settlement that meets a bare record answers Recorded, not AlreadySettled. Otherwise a
    // caller could believe that money had moved.
    EXPECT_EQ(storage->settle({"R1", "T1", {}, 0, "{}", 7, {}}).outcome, Storage::SettleOutcome::Recorded);
    ASSERT_EQ(storage->reserve("H1", {{a, 100}}, 0).outcome, Storage::ReserveOutcome::Reserved);
    // While money is held for a deal its record cannot be stored without a settlement, and the
    // hold stays as it was.
    EXPECT_EQ(storage->storeRecord("H1", "T1", "{}", 8), Storage::RecordOutcome::Held);
    EXPECT_EQ(storage->balance(a)->heldPaise, 100);
}

TEST_P(StorageTest, SettlesRacingEachOtherApplyEachDealOnceAndStopAtZero) {
    const auto storage = open();
    std::vector<std::int64_t> players;
    for (int i = 0; i < 2; ++i) players.push_back(newUser(*storage, i, 1'000));
    // Eight writers each try the same 15 deals of 100 paise from player 0 to player 1 (90 after a fee of
    // 10): player 0 can hold the stake of 10 of them, and each deal may be applied once.
    int held = 0;
    // The reservations run one after another, so the first ten deals get their holds. Then player
    // 0's 1000 paise are all held and the last five deals are refused.
    for (int d = 0; d < 15; ++d) {
        const auto result = storage->reserve("deal-" + std::to_string(d), {{players[0], 100}, {players[1], 1}}, 0);
        held += result.outcome == Storage::ReserveOutcome::Reserved ? 1 : 0;
    }
    ASSERT_EQ(held, 10);
    std::vector<std::thread> writers;
    std::atomic<int> settled{0};
    for (int w = 0; w < 8; ++w) {
        // Eight writers make 120 calls, of which only ten may settle. The others meet a deal that
        // is settled already or has no holds.
        writers.emplace_back([&] {
            for (int d = 0; d < 15; ++d) {
                const auto result = storage->settle(
                    {"deal-" + std::to_string(d), "T", {{players[0], -100}, {players[1], 90}}, 10, "{}", 0, {}});
                if (result.outcome == Storage::SettleOutcome::Settled) ++settled;
            }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(settled.load(), 10);
    EXPECT_EQ(storage->balance(players[0])->balancePaise, 0);
    // 1000 + 10 times 90. With player 0 at 0 and the platform at 100, the ledger total is 2000,
    // the same as the two deposits at the start.
    EXPECT_EQ(storage->balance(players[1])->balancePaise, 1'900);
    EXPECT_EQ(storage->platformBalance(), 100);
    EXPECT_EQ(text(*storage, "SELECT SUM(amount_paise) FROM ledger"), "2000")
        << "the ledger adds up to the balances, the platform's included";
}

// ---- score boards ------------------------------------------------------------------------------------

TEST_P(StorageTest, AnyRecordIsStoredAndOnlyItsListedPlayersAreIndexed) {
    const auto storage = open();
    struct Case {
        std::string record;
        std::vector<std::int64_t> indexed;
    };
    // Each case pairs a record with those of the users 1 to 6 who should be found by it. A record
    // that cannot be read must still be stored, since losing the settlement would be worse than
    // not finding its game. A "kind" with a value keeps the record out of the index, while a null
    // one does not. User 6 listed twice must not break the storing.
    const std::vector<Case> cases = {
        {"not json", {}},
        {"[1, 2]", {}},
        {"7", {}},
        {R"({"players": "Asha"})", {}},
        {R"({"players": [1, "a", {"userId": "x"}, {"userId": -3}, {"userId": 0.5}, {"name": "no id"}]})", {}},
        {R"({"players": [{"userId": 99999999999999999999999}, {"userId": "99999999999999999999999"}]})", {}},
        {R"({"kind": "game", "gameId": "G", "players": [{"userId": 5}]})", {}},
        {R"({"gameId": "G", "players": [{"userId": "5"}, {"userId": 6}, {"userId": 6}]})", {5, 6}},
        // As SQLite's CAST reads them: a number's whole part, a text's leading digits.
        {R"({"players": [{"userId": 2.9}, {"userId": " 3"}, {"userId": "4 players"}, {"userId": "+1"}]})",
         {1, 2, 3, 4}},
        {R"({"kind": null, "players": [{"userId": 6, "name": "\u00e9"}]})", {6}},
        // Nested too deep for either database's JSON reader: stored, indexed nowhere.
        {std::string(100'000, '[') + std::string(100'000, ']'), {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const auto deal = "deal-" + std::to_string(++n);
        // A settlement without changes needs no holds. The messages show only the first 80
        // characters, because the deeply nested record has 200,000.
        ASSERT_EQ(storage->settle({deal, "T" + std::to_string(n), {}, 0, c.record, n, {}}).outcome,
                  Storage::SettleOutcome::Settled)
            << c.record.substr(0, 80);
        // Every case has a table of its own, T1, T2 and so on, so a game found there can only come
        // from that case's record.
        for (std::int64_t user = 1; user <= 6; ++user) {
            const bool listed = std::find(c.indexed.begin(), c.indexed.end(), user) != c.indexed.end();
            EXPECT_EQ(storage->newestGameOf("T" + std::to_string(n), user).has_value(), listed)
                << c.record.substr(0, 80) << " user " << user;
        }
    }
    // Case 8 carries a game id and case 9 does not, so the latter answers with its deal id.
    EXPECT_EQ(storage->newestGameOf("T8", 5), "G");
    EXPECT_EQ(storage->newestGameOf("T9", 1), "deal-9");
}

TEST_P(StorageTest, AGamesDealsComeInTheOrderTheyWereStored) {
    const auto storage = open();
    // For "G1" and 4 this builds {"gameId": "G1", "players": [{"userId": 4}]}. The game name goes
    // in unescaped, so it must not contain quotes.
    const auto record = [](const std::string& game, int user) {
        return R"({"gameId": ")" + game + R"(", "players": [{"userId": )" + std::to_string(user) + "}]}";
    };
    // Stored in the same second, so only the order of storing tells them apart.
    for (const auto* deal : {"G1-b", "G1-a", "G1-c"})
        EXPECT_EQ(storage->storeRecord(deal, "T", record("G1", 4), 50), Storage::RecordOutcome::Stored);
    ASSERT_EQ(storage->storeRecord("G2-a", "T", record("G2", 5), 60), Storage::RecordOutcome::Stored);
    ASSERT_EQ(storage->storeRecord("G0-a", "T", record("G0", 4), 40), Storage::RecordOutcome::Stored);
    // G0 was stored last but with the earlier time 40, so the newest game goes by time and G1 with
    // 50 wins.
    EXPECT_EQ(storage->newestGameOf("T", 4), "G1");
    EXPECT_EQ(storage->newestGameOf("T", 5), "G2");
    std::vector<std::string> order;
    for (const auto& deal : storage->gameDeals("T", "G1")) order.push_back(deal.dealId);
    // The ids are deliberately out of alphabetical order: sorting by id or leaving ties open would
    // give a different list.
    EXPECT_EQ(order, (std::vector<std::string>{"G1-b", "G1-a", "G1-c"}));
    EXPECT_EQ(storage->gameDeals("T", "G1")[0].record, record("G1", 4));
    EXPECT_EQ(storage->gameDeals("T", "G1")[0].createdAt, 50);
    EXPECT_TRUE(storage->gameDeals("T", "G9").empty());
}

// ---- reports and offers ------------------------------------------------------------------------------

TEST_P(StorageTest, ReportsStopAtTheLimitOfTheWindow) {
    const auto storage = open();
    // The report is stamped 1000. The last two arguments of addReport are the limit and the start
    // of the window.
    Storage::Report report{"game", 4, "T1-2", "T1", 2, {}, "The cards froze.", 1000};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(storage->addReport(report, 3, 0), Storage::ReportOutcome::Stored) << i;
    EXPECT_EQ(storage->addReport(report, 3, 0), Storage::ReportOutcome::LimitReached);
    // With the window starting at 1000 the three reports stamped 1000 no longer count, so the
    // start itself lies outside it.
    EXPECT_EQ(storage->addReport(report, 3, 1000), Storage::ReportOutcome::Stored) << "older ones are outside";
    report.userId = 5;
    report.kind = "player";
    report.playerIds = {7, 8};
    EXPECT_EQ(storage->addReport(report, 3, 0), Storage::ReportOutcome::Stored) << "the limit is per player";
    // Three reports within the limit and one with the later window. The refused one was not
    // stored.
    EXPECT_EQ(storage->reportCount(4), 4);
    EXPECT_EQ(text(*storage, "SELECT player_ids FROM reports WHERE user_id = 5"), "[7,8]");
}

TEST_P(StorageTest, ReportsRacingEachOtherStopAtTheLimit) {
    const auto storage = open();
    std::vector<std::thread> senders;
    std::atomic<int> stored{0};
    // Six senders try 24 reports against a limit of 5. If counting and inserting were separate
    // steps, two senders could both see four and store a sixth.
    for (int t = 0; t < 6; ++t)
        senders.emplace_back([&] {
            for (int i = 0; i < 4; ++i)
                if (storage->addReport({"game", 4, "T1-2", "T1", 2, {}, "Frozen.", 1000}, 5, 0) ==
                    Storage::ReportOutcome::Stored)
                    ++stored;
        });
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(stored.load(), 5);
    EXPECT_EQ(storage->reportCount(4), 5);
}

TEST_P(StorageTest, OffersAreSeededOnceAndARemovedOffersIdIsNeverGivenAgain) {
    const auto storage = open();
    api::PreRoom offer;
    offer.pricePaise = 25;
    auto second = offer;
    // Another player limit than the first offer, to show below that the seeded offers keep their
    // order.
    second.maxPlayer = 6;
    ASSERT_TRUE(storage->seedPreRooms({offer, second}));
    EXPECT_FALSE(storage->seedPreRooms({offer}));
    ASSERT_EQ(storage->preRooms().size(), 2u);
    EXPECT_EQ(storage->preRooms()[1].maxPlayer, 6);
    const auto last = storage->preRooms()[1].id;
    // Removing only makes the offer inactive. Its row stays, so allPreRooms still lists it while
    // preRooms leaves it out.
    EXPECT_TRUE(storage->removePreRoom(last));
    EXPECT_FALSE(storage->removePreRoom(last)) << "removed already";
    EXPECT_FALSE(storage->setPreRoomPrice(last, 99)) << "a removed offer keeps its price";
    const auto added = storage->addPreRoom(offer);
    // The removed offer had the highest id. Giving it out again would let an old reference to that
    // offer point to a different one.
    EXPECT_GT(added, last);
    EXPECT_TRUE(storage->setPreRoomPrice(added, 75));
    EXPECT_FALSE(storage->setPreRoomPrice(added + 1, 75));
    const auto all = storage->allPreRooms();
    // Two seeded offers and the added one, the removed one included. Only two of the three are
    // active.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FALSE(all[1].active);
    EXPECT_EQ(all[2].id, added);
    EXPECT_EQ(all[2].pricePaise, 75);
    EXPECT_EQ(storage->preRooms().size(), 2u);
}

// ---- statements written once for both databases ------------------------------------------------------

TEST_P(StorageTest, ATransactionCommitsWhenItsBodyReturnsAndRollsBackWhenItThrows) {
    const auto storage = open();
    const auto id = newUser(*storage, 1, 500);
    // The body's own exception must come out unchanged as a logic_error, not wrapped in a
    // StorageError, so that callers can tell their failures from the database's.
    EXPECT_THROW(storage->transaction(Kind::Write,
                                      [&](api::SqlSession& s) {
                                          s.query("UPDATE users SET name = 'Gone' WHERE id = $1").bind(1, id).run();
                                          throw std::logic_error("the body changed its mind");
                                      }),
                 std::logic_error);
    EXPECT_EQ(storage->findUserById(id)->name, "P1");
    // A violated constraint fails the statement, and with it the whole transaction.
    EXPECT_THROW(
        storage->transaction(Kind::Write,
                             [&](api::SqlSession& s) {
                                 s.query("UPDATE users SET name = 'Gone' WHERE id = $1").bind(1, id).run();
                                 // The key app_url is there already, so this insert fails after
                                 // the update before it succeeded. That update must be undone with
                                 // it.
                                 s.query("INSERT INTO app_settings (key, value) VALUES ('app_url', 'x')").run();
                             }),
        api::StorageError);
    EXPECT_EQ(storage->findUserById(id)->name, "P1");
    // Even when the body catches the failure and returns, nothing of it is stored.
    EXPECT_THROW(
        storage->transaction(Kind::Write,
                             [&](api::SqlSession& s) {
                                 s.query("UPDATE users SET name = 'Gone' WHERE id = $1").bind(1, id).run();
                                 try {
                                     // A negative balance breaks the table's constraint. The body
                                     // swallows the error, so transaction() has to throw by
                                     // itself, or the caller would take the lost rename for
                                     // stored.
                                     s.query("UPDATE users SET coin_paise = -5 WHERE id = $1").bind(1, id).run();
                                 } catch (const api::StorageError&) {
                                 }
                             }),
        api::StorageError);
    EXPECT_EQ(storage->findUserById(id)->name, "P1");
    EXPECT_EQ(storage->balance(id)->balancePaise, 500);
    storage->transaction(Kind::Write, [&](api::SqlSession& s) {
        s.query("UPDATE users SET name = $1 WHERE id = $2").bind(1, "Kept").bind(2, id).run();
    });
    EXPECT_EQ(storage->findUserById(id)->name, "Kept");
}

TEST_P(StorageTest, StatementsReadTheSameOnBothDatabases) {
    const auto storage = open();
    const auto a = newUser(*storage, 1, 3'000'000'000);
    const auto b = newUser(*storage, 2, 4'000'000'000);
    storage->transaction(Kind::Write, [&](api::SqlSession& s) {
        s.query("UPDATE users SET state = $1 WHERE id IN ($2, $3)").bind(1, "KA").bind(2, a).bind(3, b).run();
        // Both users match, so two rows count as changed. The SELECT that follows leaves this
        // number alone, while an UPDATE that matches nothing sets it to 0.
        EXPECT_EQ(s.changes(), 2);
        auto none = s.query("SELECT id FROM users WHERE state = 'none'");
        EXPECT_FALSE(none.step());
        EXPECT_EQ(s.changes(), 2) << "a SELECT is no change";
        s.query("UPDATE users SET state = 'KA' WHERE id = 0").run();
        EXPECT_EQ(s.changes(), 0);
    });
    storage->transaction(Kind::Read, [&](api::SqlSession& s) {
        // A sum beyond 32 bits; a parameter used twice; '$1' inside quotes is text, not a parameter.
        auto sum = s.query("SELECT SUM(coin_paise), '$1' || $1, $2 + $2, NULL, COUNT(*) FROM users WHERE state = $1");
        sum.bind(1, "KA").bind(2, std::int64_t{21});
        ASSERT_TRUE(sum.step());
        EXPECT_EQ(sum.integer(0), 7'000'000'000);
        EXPECT_EQ(sum.text(1), "$1KA");
        EXPECT_EQ(sum.integer(2), 42);
        EXPECT_TRUE(sum.isNull(3));
        // A NULL reads as 0 or as empty text without an error. Only isNull tells it from a real
        // zero.
        EXPECT_EQ(sum.integer(3), 0);
        EXPECT_EQ(sum.text(3), "");
        EXPECT_FALSE(sum.isNull(4));
        EXPECT_EQ(sum.text(4), "2");
        EXPECT_FALSE(sum.step());
        // Text round-trips as it was bound, quotes, backslashes and all.
        const std::string odd = "O'Brien \\ \"x\" -- $2 \xe0\xa4\xb0";
        auto echo = s.query("SELECT $1");
        echo.bind(1, odd);
        ASSERT_TRUE(echo.step());
        EXPECT_EQ(echo.text(0), odd);
    });
    // A read transaction only reads.
    EXPECT_THROW(
        storage->transaction(Kind::Read, [&](api::SqlSession& s) { s.query("UPDATE users SET state = 'x'").run(); }),
        api::StorageError);
    EXPECT_EQ(text(*storage, "SELECT COUNT(*) FROM users WHERE state = 'KA'"), "2");
    EXPECT_TRUE(storage->updateFcmToken(a, "after")) << "the connection writes again afterwards";
}

TEST_P(StorageTest, AReadTransactionRefusesEveryKindOfChangeAndKeepsReadingAfterwards) {
    const auto storage = open();
    const auto id = newUser(*storage, 1);
    const std::string before = text(*storage, "SELECT name FROM users WHERE id = " + std::to_string(id));
    const char* const changes[] = {
        "INSERT INTO app_settings (key, value) VALUES ('read_only_probe', '1')",
        "DELETE FROM users",
        "UPDATE users SET name = 'Changed'",
        "CREATE TABLE read_only_probe (a INTEGER)",
        "DROP TABLE app_settings",
    };
    for (const char* change : changes) {
        // Reads before the change in the same transaction; a connection that has run them keeps them.
        EXPECT_THROW(storage->transaction(Kind::Read,
                                          [&](api::SqlSession& s) {
                                              // The read opens the transaction with a statement
                                              // that is allowed, so the refusal must also hold
                                              // once the transaction is under way.
                                              auto count = s.query("SELECT COUNT(*) FROM users");
                                              count.step();
                                              s.query(change).run();
                                          }),
                     api::StorageError)
            << change;
        std::string name;
        // Runs after each refused change. If the failed transaction were left open or the
        // connection unusable, this read would fail or find another name.
        storage->transaction(Kind::Read, [&](api::SqlSession& s) {
            auto row = s.query("SELECT name FROM users WHERE id = $1");
            if (row.bind(1, id).step()) name = row.text(0);
        });
        EXPECT_EQ(name, before) << "after " << change;
    }
    EXPECT_EQ(text(*storage, "SELECT COUNT(*) FROM app_settings WHERE key = 'read_only_probe'"), "0");
    EXPECT_TRUE(storage->updateFcmToken(id, "after")) << "the connections write again afterwards";
}

TEST_P(StorageTest, RacingReadThenWriteTransactionsLoseNoUpdate) {
    const auto storage = open();
    const auto id = newUser(*storage, 1);
    std::atomic<int> bodies{0};
    const auto add = [&] {
        for (int i = 0; i < 100; ++i)
            storage->transaction(Kind::Write, [&](api::SqlSession& s) {
                // Counts runs of the body, not commits. A body may run again after a conflict, so
                // it must not rely on running once, and the check below asks for at least 200.
                ++bodies;
                auto read = s.query("SELECT coin_paise FROM users WHERE id = $1");
                read.bind(1, id).step();
                // The new balance is worked out here and not in SQL, so two transactions that read
                // the same value would both write the same sum and lose one paisa. The 200 at the
                // end rules that out.
                const auto before = read.integer(0);
                s.query("UPDATE users SET coin_paise = $1 WHERE id = $2").bind(1, before + 1).bind(2, id).run();
            });
    };
    std::thread first(add);
    std::thread second(add);
    first.join();
    second.join();
    EXPECT_EQ(storage->balance(id)->balancePaise, 200) << "each transaction ran as if alone";
    EXPECT_GE(bodies.load(), 200);
}

// ---- the ledger writer -------------------------------------------------------------------------------

TEST_P(StorageTest, TheLedgerWriterKeepsEachPartWithinTheBalance) {
    const auto storage = open();
    const auto id = newUser(*storage, 1);
    // Returns the balance after the entry, or nothing if it was refused. A refusal does not throw,
    // so the transaction still commits, with nothing written. The last argument names a deal whose
    // hold is ignored.
    const auto apply = [&](std::int64_t paise, std::int64_t deposit, std::int64_t bonus,
                           const std::string& except = {}) {
        std::optional<std::int64_t> after;
        storage->transaction(Kind::Write, [&](api::SqlSession& s) {
            after = api::LedgerWriter::apply(
                s, {id, paise, paise > 0 ? "deposit" : "withdrawal", "ref-1", 7, deposit, bonus}, except);
        });
        return after;
    };
    const auto withdrawable = [&] {
        std::int64_t value = 0;
        storage->transaction(Kind::Read, [&](api::SqlSession& s) { value = api::LedgerWriter::withdrawable(s, id); });
        return value;
    };
    EXPECT_EQ(apply(1'000, 1'000, 0), 1'000);
    EXPECT_EQ(apply(200, 0, 200), 1'200);
    ASSERT_TRUE(storage->changeBalance(id, 500, "deal", "D1", 8));  // winnings
    // The balance is 1700, of which 1000 are deposited and 200 are bonus. Only the 500 won remain
    // to withdraw, and the hold of 100 below lowers that to 400.
    EXPECT_EQ(withdrawable(), 500);
    ASSERT_EQ(storage->reserve("D2", {{id, 100}}, 9).outcome, Storage::ReserveOutcome::Reserved);
    EXPECT_EQ(withdrawable(), 400) << "what is on hold cannot be withdrawn";

    const auto ledgerRows = text(*storage, "SELECT COUNT(*) FROM ledger");
    // 1700 - 1601 leaves 99, one short of the 100 on hold.
    EXPECT_FALSE(apply(-1'601, 0, 0)) << "below the hold";
    // With D2's hold set aside the limit is zero, and 1700 - 1701 is one below it.
    EXPECT_FALSE(apply(-1'701, 0, 0, "D2")) << "below zero";
    EXPECT_EQ(text(*storage, "SELECT COUNT(*) FROM ledger"), ledgerRows) << "a refusal writes nothing";
    EXPECT_EQ(apply(-1'650, 0, 0, "D2"), 50) << "the hold named does not count";
    const auto user = storage->findUserById(id);
    // The deposit and the bonus made up 1200 before the balance fell to 50, so both parts have to
    // shrink with it.
    EXPECT_LE(user->depositPaise + user->bonusPaise, user->coinPaise);
    EXPECT_EQ(text(*storage, "SELECT SUM(amount_paise) FROM ledger WHERE user_id = " + std::to_string(id)), "50");
    EXPECT_EQ(text(*storage, "SELECT kind || ':' || deal_id || ':' || balance_after FROM ledger ORDER BY id DESC"),
              "withdrawal:ref-1:50");

    // Starts with a value, so the check at the end proves that apply() really returned nothing for
    // an unknown user.
    std::optional<std::int64_t> unknown = 1;
    storage->transaction(Kind::Write, [&](api::SqlSession& s) {
        unknown = api::LedgerWriter::apply(s, {id + 9, 10, "deposit", "", 0, 0, 0});
    });
    EXPECT_FALSE(unknown);
}

TEST_P(StorageTest, TwoThreadsRacingGuardedWithdrawalsEndConsistent) {
    const auto storage = open();
    // The whole 1000 can be withdrawn: changeBalance records the entry as a deposit without adding
    // to the deposited part, unlike the apply() calls above which state that part themselves.
    const auto id = newUser(*storage, 1, 1'000);
    std::atomic<int> paid{0};
    const auto withdraw = [&] {
        for (int i = 0; i < 20; ++i) {
            std::optional<std::int64_t> after;
            storage->transaction(Kind::Write, [&](api::SqlSession& s) {
                // Cleared at the start of the body, because the body may run again: a result from
                // a run that was rolled back must not count as a payment.
                after = std::nullopt;
                // The check and the withdrawal share one transaction. In two, both threads could
                // see the same 70 paise and spend them twice.
                if (api::LedgerWriter::withdrawable(s, id) >= 70)
                    after = api::LedgerWriter::apply(s, {id, -70, "withdrawal", "w", 1, 0, 0});
            });
            // Counted only after transaction() has returned, when the withdrawal is committed.
            if (after) ++paid;
        }
    };
    std::thread first(withdraw);
    std::thread second(withdraw);
    first.join();
    second.join();
    // The threads make 40 attempts. 14 times 70 is 980, which leaves 20, too little for a
    // fifteenth.
    EXPECT_EQ(paid.load(), 14) << "1,000 paise cover 14 withdrawals of 70";
    EXPECT_EQ(storage->balance(id)->balancePaise, 20);
    EXPECT_EQ(text(*storage, "SELECT SUM(amount_paise) FROM ledger WHERE user_id = " + std::to_string(id)), "20");
}

}  // namespace
