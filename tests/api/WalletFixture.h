/*
 * Runs a live server whose wallets a test fills from inside the process, while the operator's tool
 * runs as a separate program on the same database. Money enters through the ledger writer, so that
 * balance and ledger can be checked against one another; flags and bank details are written
 * straight to the user's row. A test then posts a form or runs the tool, and compares text
 * snapshots taken before and after. Amounts are whole paise here, but rupees as text in forms and
 * answers.
 */
#pragma once
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "server/api/LedgerWriter.h"
#include "server/api/SqlSession.h"
#include "tests/support/ApiServerFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

// The real server with players whose wallets the test fills through the ledger writer (as the deposit side
// and the tables do), and the operator's real rummy-api-admin program on its database.
class WalletFixture : public ApiServerFixture {
protected:
    static std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }
    static std::int64_t idOf(const Account& account) { return static_cast<std::int64_t>(std::stoll(account.id)); }

    // Adds money as a deposit, a bonus or winnings (kind "deal", neither part) at the time given.
    void credit(const Account& account, std::int64_t paise, const std::string& kind, std::int64_t at = 0,
                std::int64_t depositPaise = 0, std::int64_t bonusPaise = 0, const std::string& ref = "") {
        // The assertion inside returns from the lambda alone: a refused entry fails the test, yet
        // the caller carries on.
        server_->storage().transaction(api::Storage::TransactionKind::Write, [&](api::SqlSession& session) {
            // A time of 0 stands for the present moment, so an entry cannot be dated at 0 itself.
            const auto balance = api::LedgerWriter::apply(
                session, {idOf(account), paise, kind, ref, at == 0 ? now() : at, depositPaise, bonusPaise});
            ASSERT_TRUE(balance.has_value()) << kind << " " << paise;
        });
    }
    // The full amount is passed again as the deposit part, which sets it apart from winnings.
    void deposit(const Account& account, std::int64_t paise, std::int64_t at = 0) {
        credit(account, paise, "deposit", at, paise);
    }
    void win(const Account& account, std::int64_t paise, std::int64_t at = 0) { credit(account, paise, "deal", at); }

    void execute(const std::string& sql) {
        server_->storage().transaction(api::Storage::TransactionKind::Write,
                                       [&](api::SqlSession& session) { session.query(sql).run(); });
    }
    // A first deposit made and the bank account verified, as the deposit and KYC sides leave them.
    void readyToWithdraw(const Account& account, const std::string& name = "Asha Rao",
                         const std::string& number = "001122334455", const std::string& ifsc = "HDFC0001234") {
        // Both flags and all the bank details are overwritten, so a second call also undoes
        // changes a test made to them.
        server_->storage().transaction(api::Storage::TransactionKind::Write, [&](api::SqlSession& session) {
            session
                .query(
                    "UPDATE users SET first_payment = 1, bank_verify = 1, account_name = $2, account_number = $3, "
                    "ifsc = $4, bank_name = 'HDFC Bank' WHERE id = $1")
                .bind(1, idOf(account))
                .bind(2, name)
                .bind(3, number)
                .bind(4, ifsc)
                .run();
        });
    }

    // The order matters to callers that edit a field by its position: transfer_type is at index 1.
    // The amount goes in as given, so malformed text can be sent too.
    Fields redeem(const Account& account, const std::string& amount, const std::string& name = "Asha Rao",
                  const std::string& number = "001122334455", const std::string& ifsc = "HDFC0001234") {
        return {{"TAG", "REDEEM"},  {"transfer_type", "1"}, {"user_id", account.id}, {"name", name},
                {"number", number}, {"ifsc", ifsc},         {"amount", amount}};
    }

    nlohmann::json userInfo(const Account& account) {
        const auto answer = postJson({{"TAG", "USER_INFO"}, {"id", account.id}}, account.token);
        EXPECT_EQ(answer.value("status", ""), "OK") << answer.dump();
        return answer["data"][0];
    }

    // Every balance, ledger row, hold, withdrawal and referral link, as one comparable text.
    std::string walletSnapshot() {
        // Sorting keeps the text the same for the same rows. The ledger is reduced to count, sum
        // and highest id, which an added row changes even when its amount is 0.
        return queryRows(
                   "SELECT id || ',' || coin_paise || ',' || deposit_paise || ',' || bonus_paise || ',' || "
                   "parent_id || ',' || parent_register FROM users ORDER BY id") +
               "|" +
               queryText(
                   "SELECT COUNT(*) || ',' || COALESCE(SUM(amount_paise), 0) || ',' || COALESCE(MAX(id), 0) FROM "
                   "ledger") +
               "|" +
               queryRows(
                   "SELECT deal_id || ',' || user_id || ',' || amount_paise FROM holds ORDER BY deal_id, user_id") +
               "|" +
               queryRows(
                   "SELECT id || ',' || state || ',' || amount_paise || ',' || note FROM withdrawals ORDER BY id");
    }

    // Each user's ledger adds up to their balance.
    void expectLedgerAddsUp() {
        // Without COALESCE a user with no ledger rows would be compared with NULL and drop out of
        // the count, hiding a balance that came from nowhere.
        EXPECT_EQ(queryText("SELECT COUNT(*) FROM users WHERE coin_paise <> (SELECT COALESCE(SUM(amount_paise), 0) "
                            "FROM ledger WHERE ledger.user_id = users.id)"),
                  "0");
    }

    struct Run {
        int status;
        std::string output;
        std::string errors;
    };
    Run admin(const std::vector<std::string>& command) {
        auto arguments = adminDatabase(folder_);
        arguments.insert(arguments.end(), command.begin(), command.end());
        // The counter rises before use, giving successive runs the names admin-1, admin-2 and so
        // on.
        ChildProcess tool(RUMMY_API_ADMIN_PATH, arguments, {}, folder_.file("admin-" + std::to_string(++runs_)));
        EXPECT_TRUE(tool.started());
        const int status = tool.waitForExit(std::chrono::seconds(20));
        return {status, tool.output(), tool.errors()};
    }

    TemporaryFolder folder_{"rummy-wallet-admin"};
    int runs_ = 0;
};
