// A loss at a table cuts the deposited and bonus parts of a balance as every other change does, so the
// parts never add up to more than the balance and the winnings a player wins afterwards can be withdrawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/api/LedgerWriter.h"
#include "server/api/SqlSession.h"
#include "server/api/Storage.h"
#include "tests/support/TestDatabase.h"

namespace {

using api::Storage;

struct PartsCase {
    const char* name;
    std::int64_t deposit, bonus, winnings;  // the balance's parts before the deal
    std::int64_t loss;                      // lost at the table
    std::int64_t depositAfter, bonusAfter;  // the parts after it
    std::int64_t winLater;                  // won at the next deal
    std::int64_t withdrawableLater;         // what can be withdrawn then
};

void PrintTo(const PartsCase& partsCase, std::ostream* out) { *out << partsCase.name; }

class BalancePartsTest : public ::testing::TestWithParam<PartsCase> {
protected:
    std::int64_t newUser(const std::string& name) {
        const auto created =
            storage_->createUser({name, name + "@parts.example", "98765" + std::to_string(++users_ + 10000), "hash",
                                  "PARTS" + std::to_string(users_), 0, 1});
        EXPECT_EQ(created.outcome, Storage::CreateOutcome::Created);
        return created.id;
    }

    void credit(std::int64_t user, std::int64_t paise, std::int64_t depositPart, std::int64_t bonusPart) {
        if (paise == 0) return;
        storage_->transaction(Storage::TransactionKind::Write, [&](api::SqlSession& session) {
            ASSERT_TRUE(
                api::LedgerWriter::apply(session, {user, paise, "deposit", "parts", 1, depositPart, bonusPart}));
        });
    }

    // One deal between the two: the first player's change, the other's the opposite (no fee).
    void deal(const std::string& id, std::int64_t user, std::int64_t other, std::int64_t change) {
        const auto stake = change < 0 ? -change : 1;
        ASSERT_EQ(storage_->reserve(id, {{user, stake}, {other, change > 0 ? change : 1}}, 2).outcome,
                  Storage::ReserveOutcome::Reserved);
        ASSERT_EQ(storage_->settle({id, "parts-table", {{user, change}, {other, -change}}, 0, "{}", 2, {}}).outcome,
                  Storage::SettleOutcome::Settled);
    }

    struct Parts {
        std::int64_t coin = 0, deposit = 0, bonus = 0, withdrawable = 0;
    };
    Parts parts(std::int64_t user) {
        Parts found;
        storage_->transaction(Storage::TransactionKind::Read, [&](api::SqlSession& session) {
            auto query = session.query("SELECT coin_paise, deposit_paise, bonus_paise FROM users WHERE id = $1");
            ASSERT_TRUE(query.bind(1, user).step());
            found = {query.integer(0), query.integer(1), query.integer(2), 0};
            query.run();
            found.withdrawable = api::LedgerWriter::withdrawable(session, user);
        });
        return found;
    }

    TestDatabase database_;
    std::unique_ptr<Storage> storage_ = database_.open();
    int users_ = 0;
};

TEST_P(BalancePartsTest, ALossAtATableCutsThePartsAndLaterWinningsCanBeWithdrawn) {
    const auto& c = GetParam();
    const auto player = newUser("player");
    const auto other = newUser("other");
    credit(player, c.deposit, c.deposit, 0);
    credit(player, c.bonus, 0, c.bonus);
    credit(player, c.winnings, 0, 0);
    credit(other, 100000, 0, 0);

    deal("parts-loss", player, other, -c.loss);
    auto after = parts(player);
    EXPECT_EQ(after.coin, c.deposit + c.bonus + c.winnings - c.loss);
    EXPECT_EQ(after.deposit, c.depositAfter);
    EXPECT_EQ(after.bonus, c.bonusAfter);
    EXPECT_LE(after.deposit + after.bonus, after.coin);

    deal("parts-win", player, other, c.winLater);
    EXPECT_EQ(parts(player).withdrawable, c.withdrawableLater);
}

// Paise. A loss takes the winnings first, then the bonus, then the deposit (as LedgerWriter cuts them).
INSTANTIATE_TEST_SUITE_P(Cases, BalancePartsTest,
                         ::testing::Values(PartsCase{"WithinTheWinnings", 1000, 500, 200, 100, 1000, 500, 300, 400},
                                           PartsCase{"IntoTheBonus", 1000, 500, 200, 300, 1000, 400, 300, 300},
                                           PartsCase{"TheWholeBonus", 1000, 500, 0, 500, 1000, 0, 500, 500},
                                           PartsCase{"IntoTheDeposit", 1000, 500, 0, 800, 700, 0, 250, 250},
                                           PartsCase{"OnlyBonusMoney", 0, 500, 0, 400, 0, 100, 300, 300}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
