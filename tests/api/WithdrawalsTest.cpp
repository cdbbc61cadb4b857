/*
 * Drives withdrawals from request to decision: a form is posted, the amount is held, and the
 * operator's tool then marks the request paid or refused. Results are read back three ways, from
 * the HTTP answers, from the tool's exit status and text, and from the database itself. The tests
 * share a starting wallet of Rs 2,000, of which Rs 1,500 is winnings. Refused actions are checked
 * by comparing wallet snapshots, and the last test calls the service from several threads at once
 * to show that one request wins.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/api/ApiService.h"
#include "tests/api/WalletFixture.h"

namespace {

using nlohmann::json;

// Withdrawals over HTTP to the real server, decided by the operator's real tool, with the ledger checked
// after every step.
class WithdrawalsTest : public WalletFixture {
protected:
    // The base set-up has to come first, because signing up and crediting both need the running
    // server.
    void SetUp() override {
        WalletFixture::SetUp();
        asha_ = signUp("Asha Rao", "asha@example.in", "9000000001");
        // Ravi gets neither money nor bank details, so a request of his own stops at the missing
        // first payment.
        ravi_ = signUp("Ravi", "ravi@example.in", "9000000002");
        // Rs 500 deposited and Rs 1,500 won at the tables: only the winnings may go to the bank.
        deposit(asha_, 50'000);
        win(asha_, 150'000);
        readyToWithdraw(asha_);
    }
    std::string state(const std::string& id) { return queryText("SELECT state FROM withdrawals WHERE id = " + id); }
    std::string balance(const Account& account) {
        return queryText("SELECT coin_paise FROM users WHERE id = " + account.id);
    }
    // A hold reads as deal, user and amount, for example "withdrawal-1:1:100000". The text is
    // empty when nothing is held.
    std::string holds() {
        return queryRows(
            "SELECT deal_id || ':' || user_id || ':' || amount_paise FROM holds ORDER BY deal_id, user_id");
    }

    Account asha_, ravi_;
};

TEST_F(WithdrawalsTest, WinningsAreHeldWhileTheWithdrawalWaitsAndDebitedOnceWhenPaid) {
    EXPECT_EQ(userInfo(asha_)["withdrawable"], "1500.00");
    auto answer = postJson(redeem(asha_, "1000"), asha_.token);
    ASSERT_EQ(answer["status"], "OK") << answer.dump();
    EXPECT_EQ(answer["message"], "Your withdrawal request is successful.");
    // The id comes as JSON text, so it can be joined into the SQL and passed to the tool without
    // conversion.
    const auto id = answer["data"][0]["id"].get<std::string>();
    EXPECT_EQ(answer["data"][0]["state"], "pending");

    // Held, not spent: the balance stays, but neither a table nor a second request can use the amount.
    EXPECT_EQ(state(id), "pending");
    EXPECT_EQ(queryText("SELECT account_name || '|' || account_number || '|' || ifsc || '|' || amount_paise FROM "
                        "withdrawals WHERE id = " +
                        id),
              "Asha Rao|001122334455|HDFC0001234|100000");
    // The hold sits in the same table as the holds of deals, under a deal id made of "withdrawal-"
    // and the request's id. Rs 1,000 is 100,000 paise.
    EXPECT_EQ(holds(), "withdrawal-" + id + ":" + asha_.id + ":100000");
    EXPECT_EQ(balance(asha_), "200000");
    // Of the 200,000 paise in the balance 100,000 are held, which leaves 100,000 to spend.
    const auto held = server_->storage().balance(std::stoll(asha_.id));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->spendable(), 100'000);
    // The hold comes off the winnings: 150,000 less 100,000 paise is Rs 500.00.
    EXPECT_EQ(userInfo(asha_)["withdrawable"], "500.00");

    auto run = admin({"withdrawals", "list", "--pending"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("Rs 1000.00"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("001122334455"), std::string::npos) << run.output;

    run = admin({"withdrawals", "paid", id});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(state(id), "paid");
    EXPECT_EQ(holds(), "");
    // Payment turns the hold into a debit, 200,000 - 100,000 paise. Were the hold left in place as
    // well, the same money would be taken out of use twice.
    EXPECT_EQ(balance(asha_), "100000");
    // The newest ledger row carries the deal id the hold had, which ties the debit to its request
    // after the hold is gone.
    EXPECT_EQ(queryText("SELECT kind || '|' || amount_paise || '|' || deal_id || '|' || balance_after FROM ledger "
                        "WHERE user_id = " +
                        asha_.id + " ORDER BY id DESC LIMIT 1"),
              "withdrawal|-100000|withdrawal-" + id + "|100000");
    expectLedgerAddsUp();
    const auto info = userInfo(asha_);
    // The Rs 1,000 left is the untouched deposit of Rs 500 and the Rs 500 of winnings not yet
    // withdrawn.
    EXPECT_EQ(info["coin"], "1000.00");
    EXPECT_EQ(info["deposite"], "500.00");
    EXPECT_EQ(info["withdrawable"], "500.00");

    // A decision applies once: paying again, or refusing afterwards, changes nothing and says so.
    const auto before = walletSnapshot();
    for (const auto& again : {std::vector<std::string>{"withdrawals", "paid", id},
                              std::vector<std::string>{"withdrawals", "refuse", id, "--note", "late"}}) {
        run = admin(again);
        EXPECT_EQ(run.status, 1) << again[1];
        EXPECT_NE(run.errors.find("already paid"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(walletSnapshot(), before);
    // An empty list is a normal result: the tool exits with 0 and says so in its output, not among
    // its errors.
    run = admin({"withdrawals", "list", "--pending"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("no withdrawal is waiting"), std::string::npos) << run.output;

    // The rest of the winnings can be asked for now that nothing is waiting.
    EXPECT_EQ(postJson(redeem(asha_, "500"), asha_.token)["status"], "OK");
}

TEST_F(WithdrawalsTest, ARefusedWithdrawalReleasesItsHoldAndMovesNoMoney) {
    // The count is compared along with the sum, since a debit and a matching refund would leave
    // the sum alone unchanged.
    const auto ledgerBefore = queryText("SELECT COUNT(*) || ',' || SUM(amount_paise) FROM ledger");
    // The details may differ from the verified ones in spacing and letter case only.
    auto answer = postJson(redeem(asha_, "700", "  asha   RAO ", "001122334455", "hdfc0001234"), asha_.token);
    ASSERT_EQ(answer["status"], "OK") << answer.dump();
    const auto id = answer["data"][0]["id"].get<std::string>();
    // The row keeps the verified spelling and not what was typed, so the operator pays to the name
    // and code that were checked.
    EXPECT_EQ(queryText("SELECT account_name || '|' || ifsc FROM withdrawals WHERE id = " + id),
              "Asha Rao|HDFC0001234");

    auto run = admin({"withdrawals", "refuse", id, "--note", "The bank returned the transfer."});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(state(id), "refused");
    EXPECT_EQ(queryText("SELECT note FROM withdrawals WHERE id = " + id), "The bank returned the transfer.");
    EXPECT_EQ(holds(), "");
    EXPECT_EQ(balance(asha_), "200000");
    EXPECT_EQ(queryText("SELECT COUNT(*) || ',' || SUM(amount_paise) FROM ledger"), ledgerBefore);
    // With the hold released and no debit made, all Rs 1,500 of winnings can be asked for again.
    EXPECT_EQ(userInfo(asha_)["withdrawable"], "1500.00");

    const auto before = walletSnapshot();
    // The refusal is repeated without a note here, and still meets the same answer as an attempt
    // to pay.
    for (const auto& again :
         {std::vector<std::string>{"withdrawals", "refuse", id}, std::vector<std::string>{"withdrawals", "paid", id}}) {
        run = admin(again);
        EXPECT_EQ(run.status, 1) << again[1];
        EXPECT_NE(run.errors.find("already refused"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(walletSnapshot(), before);
    expectLedgerAddsUp();
}

TEST_F(WithdrawalsTest, TheOperatorsToolRefusesUnknownIdsAndBadCommandsWithoutChangingAnything) {
    // A request is left waiting so that a command wrongly carried out would have something to
    // change and would show in the snapshot.
    ASSERT_EQ(postJson(redeem(asha_, "100"), asha_.token)["status"], "OK");
    const auto before = walletSnapshot();
    struct Case {
        std::vector<std::string> command;
        int status;
    };
    // Status 1 means a well-formed command that names no existing withdrawal; status 2 means the
    // command itself is malformed. The second group covers ids that are not positive numbers,
    // missing or surplus arguments, a note with a line break or of 201 characters, and unknown
    // words.
    const std::vector<Case> cases = {
        {{"withdrawals", "paid", "999"}, 1},
        {{"withdrawals", "refuse", "999"}, 1},
        {{"withdrawals", "paid", "abc"}, 2},
        {{"withdrawals", "paid", "0"}, 2},
        {{"withdrawals", "paid", "-1"}, 2},
        {{"withdrawals", "paid"}, 2},
        {{"withdrawals", "paid", "1", "2"}, 2},
        {{"withdrawals", "refuse", "1", "--note"}, 2},
        {{"withdrawals", "refuse", "1", "--note", "two\nlines"}, 2},
        {{"withdrawals", "refuse", "1", "--note", std::string(201, 'x')}, 2},
        {{"withdrawals", "list", "--all"}, 2},
        {{"withdrawals", "approve", "1"}, 2},
        {{"withdrawals"}, 2},
    };
    for (const auto& c : cases) {
        const auto run = admin(c.command);
        EXPECT_EQ(run.status, c.status) << c.command.back() << " " << run.errors;
        EXPECT_FALSE(run.errors.empty()) << c.command.back();
    }
    EXPECT_EQ(walletSnapshot(), before);
    // Help that was asked for is a success, so it goes to the output with status 0.
    const auto help = admin({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("withdrawals paid ID"), std::string::npos) << help.output;
}

TEST_F(WithdrawalsTest, BadWithdrawalsAreRefusedWithAReasonAndChangeNothing) {
    // Meera has only deposits: nothing of hers may be withdrawn.
    const auto meera = signUp("Meera", "meera@example.in", "9000000003");
    deposit(meera, 500'000);
    // Meera passes the payment and bank checks with details of her own, which leaves the lack of
    // winnings as the one reason to refuse her Rs 100.
    readyToWithdraw(meera, "Meera", "998877665544", "SBIN0000001");
    const auto meeraForm = redeem(meera, "100", "Meera", "998877665544", "SBIN0000001");
    struct Case {
        const char* what;
        // Runs after the common reset and just before the request, to put the database into the
        // state the case needs.
        std::function<void()> setUp;
        Fields form;
        // Kept apart from the form, so that the session and the user id in the form can disagree
        // or the session can be missing.
        std::string token;
        std::string message;  // a part of the refusal's text
    };
    // Restores the flags as well as the bank details, because the first three cases each spoil one
    // flag.
    const auto reset = [this] { readyToWithdraw(asha_); };
    // The amounts probe the limits: 99 is one rupee under the minimum, 1501 one over the winnings,
    // and 2000 the whole balance, which gets a different answer from 1501. Signs, decimals,
    // exponents and leading spaces are turned down as text, even where the value would be a usable
    // amount.
    const std::vector<Case> cases = {
        {"no deposit yet", [this] { execute("UPDATE users SET first_payment = 0 WHERE id = " + asha_.id); },
         redeem(asha_, "100"), asha_.token, "make a payment first"},
        {"bank details waiting for review",
         [this] { execute("UPDATE users SET bank_verify = 2 WHERE id = " + asha_.id); }, redeem(asha_, "100"),
         asha_.token, "not verified"},
        {"bank details not given", [this] { execute("UPDATE users SET bank_verify = 0 WHERE id = " + asha_.id); },
         redeem(asha_, "100"), asha_.token, "not verified"},
        {"another holder's name", reset, redeem(asha_, "100", "Ravi Kumar"), asha_.token, "verified bank account"},
        {"another account number", reset, redeem(asha_, "100", "Asha Rao", "001122334456"), asha_.token,
         "verified bank account"},
        {"another IFSC", reset, redeem(asha_, "100", "Asha Rao", "001122334455", "SBIN0001234"), asha_.token,
         "verified bank account"},
        {"an account number with spaces inside", reset, redeem(asha_, "100", "Asha Rao", "0011 2233 4455"), asha_.token,
         "verified bank account"},
        {"Rs 99", reset, redeem(asha_, "99"), asha_.token, "less than Rs. 100"},
        {"Rs 0", reset, redeem(asha_, "0"), asha_.token, "less than Rs. 100"},
        {"12.5", reset, redeem(asha_, "12.5"), asha_.token, "whole rupees"},
        {"100.00", reset, redeem(asha_, "100.00"), asha_.token, "whole rupees"},
        {"-500", reset, redeem(asha_, "-500"), asha_.token, "whole rupees"},
        {"+500", reset, redeem(asha_, "+500"), asha_.token, "whole rupees"},
        {"letters", reset, redeem(asha_, "five hundred"), asha_.token, "whole rupees"},
        {"1e3", reset, redeem(asha_, "1e3"), asha_.token, "whole rupees"},
        {"a space", reset, redeem(asha_, " 500"), asha_.token, "whole rupees"},
        {"more digits than any balance", reset, redeem(asha_, "999999999999"), asha_.token, "whole rupees"},
        {"no amount", reset, redeem(asha_, ""), asha_.token, "amount"},
        {"above the winnings", reset, redeem(asha_, "1501"), asha_.token, "up to Rs. 1500.00"},
        {"the whole balance with the deposit", reset, redeem(asha_, "2000"), asha_.token, "enough cash"},
        {"a deposit-only balance", reset, meeraForm, meera.token, "up to Rs. 0.00"},
        {"another transfer type", reset,
         [&] {
             // Index 1 is the transfer_type field, by the order in which redeem builds the form.
             auto form = redeem(asha_, "100");
             form[1].second = "2";
             return form;
         }(),
         asha_.token, "bank transfer"},
        {"someone else's user id", reset, redeem(ravi_, "100"), asha_.token, "your own account"},
        {"no session", reset, redeem(asha_, "100"), "", "log in"},
        {"Ravi, without any of it", reset, redeem(ravi_, "100"), ravi_.token, "make a payment first"},
    };
    for (const auto& c : cases) {
        reset();
        c.setUp();
        // Taken after the reset and the case's own changes, so that a difference can come only
        // from the request.
        const auto before = walletSnapshot();
        const auto answer = postJson(c.form, c.token);
        EXPECT_EQ(answer["status"], "FAILED") << c.what;
        const auto message = answer.value("message", "");
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(walletSnapshot(), before) << c.what;
    }

    // One withdrawal waits at a time, whatever the amount of the next.
    reset();
    // Rs 200 leaves Rs 1,300 of winnings free, so the next request for Rs 100 fails because one is
    // waiting and not for lack of money.
    ASSERT_EQ(postJson(redeem(asha_, "200"), asha_.token)["status"], "OK");
    const auto before = walletSnapshot();
    const auto second = postJson(redeem(asha_, "100"), asha_.token);
    EXPECT_EQ(second["status"], "FAILED");
    EXPECT_EQ(second["message"], "You already have a withdrawal waiting to be paid.");
    EXPECT_EQ(walletSnapshot(), before);
    expectLedgerAddsUp();
}

TEST_F(WithdrawalsTest, RequestsSentAtOnceMakeOneWithdrawalAndOneHold) {
    // The service straight from many threads, as the server's workers call it.
    const auto& service = server_->service();
    // Atomic because eight threads may add to it at the same time.
    std::atomic<int> accepted = 0;
    std::vector<std::thread> threads;
    // The amounts run from Rs 1,000 to Rs 1,007. Being different, they let the last check tell
    // whether the hold belongs to the request that was stored. The index is captured by value,
    // since the loop goes on changing it while the threads run.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            api::ApiRequest request{
                "POST", "/api/index.php", "application/x-www-form-urlencoded", "Bearer " + asha_.token,
                "TAG=REDEEM&transfer_type=1&user_id=" + asha_.id +
                    "&name=Asha+Rao&number=001122334455&ifsc=HDFC0001234&amount=" + std::to_string(1000 + i)};
            // The call skips HTTP transport, so the threads meet in the service itself and not in
            // a queue of connections.
            const auto reply = service.handle(request);
            if (json::parse(reply.body)["status"] == "OK") ++accepted;
        });
    // The captured locals and the counter are read only after all the threads have ended.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM withdrawals"), "1");
    // The first number counts holds that match a withdrawal by deal id, the second those whose
    // amount matches too. "1,1" therefore rules out a hold made by one request beside a row
    // written by another.
    EXPECT_EQ(queryText("SELECT COUNT(*) || ',' || SUM(CASE WHEN h.amount_paise = w.amount_paise THEN 1 ELSE 0 END) "
                        "FROM holds AS h JOIN "
                        "withdrawals AS w ON h.deal_id = 'withdrawal-' || w.id"),
              "1,1");
}

}  // namespace
