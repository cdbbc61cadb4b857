/*
 * Checks the transaction list a player sees, which joins two sources: ledger rows that moved money
 * and withdrawal requests. The first test builds a wallet with known times and amounts, takes
 * three withdrawals to three different outcomes and compares the list entry by entry. The second
 * checks the length limit and that one player cannot read another's list. Amounts are paise in the
 * set-up helpers but decimal text in requests and replies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/IndianTime.h"
#include "tests/api/WalletFixture.h"

namespace {

using nlohmann::json;

// The wallet's history as the app's transaction list reads it from the real server.
class TransactionHistoryTest : public WalletFixture {
protected:
    // 1 January 2026, 00:00 UTC: 05:30 in India.
    static constexpr std::int64_t kNewYear = 1'767'225'600;

    void SetUp() override {
        WalletFixture::SetUp();
        asha_ = signUp("Asha Rao", "asha@example.in", "9000000001");
        ravi_ = signUp("Ravi", "ravi@example.in", "9000000002");
    }
    json history(const Account& account) {
        const auto answer = postJson({{"TAG", "TRANSACTION_HISTORY"}, {"user_id", account.id}}, account.token);
        EXPECT_EQ(answer["status"], "OK") << answer.dump();
        return answer["data"];
    }
    // Returns the request's id, from which the tool's commands and the expected transaction ids
    // are built.
    std::string withdraw(const std::string& amount) {
        const auto answer = postJson(redeem(asha_, amount), asha_.token);
        EXPECT_EQ(answer["status"], "OK") << answer.dump();
        return answer["data"][0].value("id", "");
    }

    Account asha_, ravi_;
};

TEST_F(TransactionHistoryTest, EveryLedgerRowAndEveryWithdrawalNewestFirstInThePlayersWords) {
    // The balance runs 500, 550, 1150, 1050 and 1075, which the ledger table below lists from its
    // last line upwards. The entries are a minute apart, so their order is fixed by time.
    deposit(asha_, 50'000, kNewYear);
    credit(asha_, 5'000, "bonus", kNewYear + 60, 0, 5'000);
    win(asha_, 60'000, kNewYear + 120);
    credit(asha_, -10'000, "deal", kNewYear + 180);
    credit(asha_, 2'500, "referral", kNewYear + 240, 0, 2'500);
    readyToWithdraw(asha_);
    // The first two withdrawals are settled before the next is asked for, and the last stays open.
    // Asking moves no money; marking a request paid is what debits the wallet.
    const auto paid = withdraw("150");
    ASSERT_EQ(admin({"withdrawals", "paid", paid}).status, 0);
    const auto refused = withdraw("100");
    ASSERT_EQ(admin({"withdrawals", "refuse", refused, "--note", "Wrong IFSC"}).status, 0);
    const auto pending = withdraw("120");

    const auto rows = history(asha_);
    // Five ledger entries and three withdrawals. The paid one also has a debit, and listing that
    // separately would give nine.
    ASSERT_EQ(rows.size(), 8u) << rows.dump(1);
    for (const auto& row : rows)
        for (const char* key : {"c_date", "description", "transaction_id", "amount", "balance", "state"})
            EXPECT_TRUE(row.contains(key) && row[key].is_string()) << key << " " << row.dump();

    // The test does not choose the request's time, so it is read from the database. The expected
    // date is three days later, 3 x 86400 seconds.
    const auto created = std::stoll(queryText("SELECT created_at FROM withdrawals WHERE id = " + pending));
    const auto expected = api::IndianTime::date(created + 3 * 86400);
    EXPECT_EQ(rows[0]["transaction_id"], "W" + pending);
    EXPECT_EQ(rows[0]["state"], "pending");
    EXPECT_EQ(rows[0]["amount"], "-120.00");
    EXPECT_EQ(rows[0]["balance"], "") << "nothing has moved yet";
    EXPECT_EQ(rows[0]["description"], "Withdrawal to the bank account ending 4455, expected by " + expected);
    EXPECT_EQ(rows[0]["expected"], expected);

    EXPECT_EQ(rows[1]["transaction_id"], "W" + refused);
    EXPECT_EQ(rows[1]["state"], "refused");
    EXPECT_EQ(rows[1]["balance"], "");
    EXPECT_EQ(rows[1]["description"],
              "Withdrawal to the bank account ending 4455, refused: Wrong IFSC. The amount stays in your wallet.");

    // A paid withdrawal is one entry: its debit, under the request's number.
    EXPECT_EQ(rows[2]["transaction_id"], "W" + paid);
    EXPECT_EQ(rows[2]["state"], "paid");
    EXPECT_EQ(rows[2]["amount"], "-150.00");
    // 1075 less 150; the refused 100 and the pending 120 are not taken off.
    EXPECT_EQ(rows[2]["balance"], "925.00");
    EXPECT_EQ(rows[2]["description"], "Withdrawal to the bank account ending 4455");

    struct Row {
        const char* date;
        const char* description;
        const char* amount;
        const char* balance;
    };
    // Newest first, in Indian time: kNewYear reads 05:30, so the referral 240 seconds later reads
    // 05:34.
    const std::vector<Row> ledger = {
        {"01-01-2026 05:34", "Referral bonus", "25.00", "1075.00"},
        {"01-01-2026 05:33", "Table stake", "-100.00", "1050.00"},
        {"01-01-2026 05:32", "Won at a table", "600.00", "1150.00"},
        {"01-01-2026 05:31", "Coupon bonus", "50.00", "550.00"},
        {"01-01-2026 05:30", "Deposit", "500.00", "500.00"},
    };
    for (std::size_t i = 0; i < ledger.size(); ++i) {
        // The three withdrawals take rows 0 to 2, so the ledger entries start at row 3.
        const auto& row = rows[3 + i];
        EXPECT_EQ(row["c_date"], ledger[i].date) << i;
        EXPECT_EQ(row["description"], ledger[i].description) << i;
        EXPECT_EQ(row["amount"], ledger[i].amount) << i;
        EXPECT_EQ(row["balance"], ledger[i].balance) << i;
        EXPECT_EQ(row["state"], "completed") << i;
        // L marks an entry from the ledger and W one from a withdrawal, so equal numbers in the
        // two cannot clash.
        EXPECT_EQ(row["transaction_id"].get<std::string>().front(), 'L') << i;
    }
    EXPECT_EQ(json(history(ravi_)), json::array()) << "Ravi sees none of it";
}

TEST_F(TransactionHistoryTest, TheHistoryIsTheNewestTwoHundredEntriesAndOnlyTheCallersOwn) {
    // Row i is worth i rupees and is dated i seconds after kNewYear, so an amount tells which row
    // it is and no two rows tie on time.
    server_->storage().transaction(api::Storage::TransactionKind::Write, [&](api::SqlSession& session) {
        for (int i = 1; i <= 205; ++i)
            ASSERT_TRUE(
                api::LedgerWriter::apply(session, {idOf(asha_), i * 100, "deposit", "", kNewYear + i, i * 100}));
    });
    const auto rows = history(asha_);
    ASSERT_EQ(rows.size(), 200u);
    // With 205 rows and room for 200, the five oldest, 1.00 to 5.00, drop out and 6.00 comes last.
    EXPECT_EQ(rows.front()["amount"], "205.00");
    EXPECT_EQ(rows.back()["amount"], "6.00");

    // Ravi has a session, but the user_id is Asha's: the request is refused and not answered with
    // his own list. The reply still carries an empty array.
    const auto other = postJson({{"TAG", "TRANSACTION_HISTORY"}, {"user_id", asha_.id}}, ravi_.token);
    EXPECT_EQ(other["status"], "FAILED");
    EXPECT_EQ(other["data"], json::array());
    EXPECT_EQ(postJson({{"TAG", "TRANSACTION_HISTORY"}, {"user_id", asha_.id}})["status"], "FAILED");
}

}  // namespace
