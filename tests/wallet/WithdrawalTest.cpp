/*
 * Drives the withdrawal form and the transaction history through the headless lobby, with server
 * answers supplied by hand. The withdrawal tests follow one path: the form opens, the device
 * checks run, a REDEEM request goes out, and its answer ends the wait; a success also asks for a
 * new user record. The history tests follow a TRANSACTION_HISTORY request from each showing of the
 * panel to its rows, status line and pages. Both fixtures open the lobby in SetUp, after the base
 * fixture's own, so a test starts with the lobby open and opens its own panel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "link/GameDelegate.h"
#include "tests/wallet/CashierFixture.h"
#include "wallet/RedeemPanel.h"
#include "wallet/TransactionPanel.h"

namespace {

using Pellora::RedeemPanel;

class WithdrawalTest : public CashierFixture {
protected:
    static constexpr const char* kForm = "RummyLobby/Canvas/RedeemPanel/Box/";
    // The name has to match the node's spelling exactly, as in AcouontNumber and
    // ConfAcouontNumber.
    static std::string field(const std::string& name) { return std::string(kForm) + name; }

    void SetUp() override {
        CashierFixture::SetUp();
        openLobby();
    }
    void openForm() {
        h.tap(at("TopPanel/RedeemBtn"));
        // This ASSERT leaves only the helper; a test that calls it carries on after the failure.
        ASSERT_TRUE(h.shown(at("RedeemPanel")));
    }
    RedeemPanel& form() { return *h.node(at("RedeemPanel")).getComponent<RedeemPanel>(); }
    // Types and taps as a player would, so the text goes through the input field and the button,
    // unlike the tests that write to the fields or call the component directly.
    void submit(const std::string& amount) {
        h.type(field("RedeemCoin"), amount);
        h.tap(field("SubmitBtn"));
    }
    void closePopup() { h.tap("PopUp/Panel/Box/CloseBtn"); }
};

// ---- the device checks ---------------------------------------------------------------------------

TEST_F(WithdrawalTest, TheDeviceChecksRunInTheirOrderAndTheFirstFailureSaysWhatIsMissing) {
    struct Case {
        std::string name;
        // Spoils the signed-in record just before the form opens; the loop puts the record back
        // after each case.
        std::function<void(UserController&)> record;
        std::string amount;
        std::string title;
        std::string text;  // empty: every check passes and REDEEM goes out
    };
    const auto none = [](UserController&) {};
    // Most rows break one thing, so the popup names the check that caught it. The first payment
    // comes first, then the account name and its verification, then the amount, and last the
    // account number and IFSC code.
    const std::vector<Case> cases = {
        {"no first payment", [](UserController& u) { u.FirstPayment = 0; }, "200", "Opps!",
         "Please make a payment first."},
        {"no first payment, whatever else is missing",
         [](UserController& u) {
             // Three faults and an empty amount at once: only the first check may speak, which
             // pins its place ahead of the others.
             u.FirstPayment = 0;
             u.AccountName.clear();
             u.BankVerification = 0;
         },
         "", "Opps!", "Please make a payment first."},
        {"no bank details", [](UserController& u) { u.AccountName.clear(); }, "200", "Opps!",
         "Update your bank detail first."},
        {"bank details waiting for review", [](UserController& u) { u.BankVerification = 2; }, "200", "Opps!",
         "Your Bank details is not varified."},
        {"no amount", none, "", "Error", "Please enter cash you want to withdraw."},
        {"letters", none, "12a", "Error", RedeemPanel::kNotWholeRupees},
        {"paise", none, "150.50", "Error", RedeemPanel::kNotWholeRupees},
        {"more than the winnings",
         [](UserController& u) {
             // What can be withdrawn is Coin less Deposite, here 500 - 450 = 50. Asking for 100
             // clears the minimum but not the balance.
             u.Coin = 500;
             u.Deposite = 450;
         },
         "100", "Error", "You do not have enough cash to withdraw."},
        {"winnings of 50, asking for 50",
         [](UserController& u) {
             // The same 50 in winnings, now asked for in full: the balance check passes, and it is
             // the minimum of 100 that refuses.
             u.Coin = 500;
             u.Deposite = 450;
         },
         "50", "Error", "You can not withdraw less than Rs. 100."},
        {"nothing", none, "0", "Error", "Please enter cash you want to withdraw."},
        {"a negative amount", none, "-500", "Error", "Please enter cash you want to withdraw."},
        {"below the minimum", none, "99", "Error", "You can not withdraw less than Rs. 100."},
        {"no account number on the record", [](UserController& u) { u.AccountNumber.clear(); }, "200", "Error",
         "Please enter your account number."},
        {"no IFSC code on the record", [](UserController& u) { u.IFSCCode.clear(); }, "200", "Error",
         RedeemPanel::kNoIfsc},
        {"the minimum, with exactly that much won",
         [](UserController& u) {
             // 600 - 500 is exactly 100, so both the balance and the minimum are met at their
             // edge; each limit includes the equal amount.
             u.Coin = 600;
             u.Deposite = 500;
         },
         "100", "", ""},
        {"150.20 less 50.20 leaves 100.00",
         [](UserController& u) {
             // As floats these are about 150.199997 and 50.200001. Their difference rounds to
             // exactly 100 in float arithmetic, so this row alone would not show up a plain float
             // comparison; the next one does.
             u.Coin = 150.2f;
             u.Deposite = 50.2f;
         },
         "100", "", ""},
        // As floats the difference is 99.999992.
        {"128.01 less 28.01 leaves 100.00",
         [](UserController& u) {
             u.Coin = 128.01f;
             u.Deposite = 28.01f;
         },
         "100", "", ""},
        {"all the winnings", none, "1000", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh for each case, because requests from earlier cases stay in the recorder.
        const std::size_t sent = callsWithTag("REDEEM");
        c.record(*user);
        openForm();
        submit(c.amount);
        if (c.text.empty()) {
            // Looked at before the answer is given, since the refusal sent below raises a popup of
            // its own.
            EXPECT_FALSE(h.popup().shown);
            EXPECT_EQ(callsWithTag("REDEEM"), sent + 1);
            // The request must be answered before the form can close, as Close does nothing while
            // one is waiting. A refusal is used because a success would also send a refresh of the
            // user record.
            h.http().respond(*h.http().lastWithTag("REDEEM"), 200, R"({"status":"FAIL","message":"-"})");
            h.frame();
        } else {
            EXPECT_TRUE(h.popup().shown);
            EXPECT_EQ(h.popup().title, c.title);
            EXPECT_EQ(h.popup().description, c.text);
            EXPECT_EQ(callsWithTag("REDEEM"), sent);
        }
        closePopup();
        h.tap(field("CloseBtn"));
        // Undoes what c.record changed, so that the next case starts from the full record.
        signedIn();
    }
}

// With the verified record the bank fields cannot disagree; the form still checks them, after the amount.
TEST_F(WithdrawalTest, TheBankFieldChecksComeAfterTheAmountChecksInTheirOrder) {
    openForm();
    RedeemPanel& redeem = form();
    struct Case {
        std::string name;
        std::string holder, number, again, ifsc;
        std::string text;
    };
    // The fields are written directly because typing does nothing to locked ones, and
    // validateOnline is called instead of tapping the button because submitting first puts the
    // record's values back. Each row leaves one fault for the check to find.
    for (const Case& c : {
             Case{"no holder", "", "111", "111", "SBIN0001234", "Please enter account holder name."},
             Case{"no number", "Asha", "", "111", "SBIN0001234", "Please enter your account number."},
             Case{"not re-entered", "Asha", "111", "", "SBIN0001234", "Please re-enter your account number."},
             Case{"numbers differ", "Asha", "111", "112", "SBIN0001234", "Your account number does not match."},
             Case{"no IFSC", "Asha", "111", "111", "", RedeemPanel::kNoIfsc},
         }) {
        SCOPED_TRACE(c.name);
        redeem.AccountHolderName->inputField()->text = c.holder;
        redeem.AcouontNumber->inputField()->text = c.number;
        redeem.ConfAcouontNumber->inputField()->text = c.again;
        redeem.IFSC->inputField()->text = c.ifsc;
        redeem.RedeemCoin->inputField()->text = "200";
        EXPECT_FALSE(redeem.validateOnline());
        EXPECT_EQ(h.popup().title, "Error");
        EXPECT_EQ(h.popup().description, c.text);
        // An amount fault is named before any bank field's.
        redeem.RedeemCoin->inputField()->text = "5";
        EXPECT_FALSE(redeem.validateOnline());
        EXPECT_EQ(h.popup().description, "You can not withdraw less than Rs. 100.");
    }
    // validateOnline only checks and reports; sending is left to the submit path.
    EXPECT_EQ(callsWithTag("REDEEM"), 0u);
}

// ---- what goes out -------------------------------------------------------------------------------

TEST_F(WithdrawalTest, AVerifiedAccountIsLockedInTheFormAndIsTheAccountTheRequestNames) {
    openForm();
    // The strip shows the winnings that can be withdrawn, not the whole coin balance.
    EXPECT_EQ(h.text(field("BalanceStrip/totalCoin")), "\u20b91,000");
    EXPECT_EQ(h.text(field("AccountHolderName")), "Asha Kumari");
    EXPECT_EQ(h.text(field("AcouontNumber")), "001122334455");
    EXPECT_EQ(h.text(field("ConfAcouontNumber")), "001122334455");
    EXPECT_EQ(h.text(field("IFSC")), "SBIN0001234");
    // Typing does nothing to a locked field, and a field made to say otherwise is put back on submit.
    h.type(field("AcouontNumber"), "999999");
    EXPECT_EQ(h.text(field("AcouontNumber")), "001122334455");
    form().ConfAcouontNumber->inputField()->text = "999999";
    form().AcouontNumber->inputField()->text = "999999";

    // The spaces and the leading zero are there to tell the parsed number from the typed text: "
    // 0250 " must go out as 250.
    submit(" 0250 ");
    auto* call = h.http().lastWithTag("REDEEM");
    ASSERT_NE(call, nullptr);
    // The list is compared in order and in full, so an added, dropped or moved field fails here.
    // The re-entered account number serves the form's own check and is not sent.
    EXPECT_EQ(call->fieldNames(),
              (std::vector<std::string>{"TAG", "transfer_type", "user_id", "name", "number", "ifsc", "amount"}));
    EXPECT_EQ(call->field("transfer_type"), "1");
    EXPECT_EQ(call->field("user_id"), "42");
    EXPECT_EQ(call->field("name"), "Asha Kumari");
    EXPECT_EQ(call->field("number"), "001122334455");
    EXPECT_EQ(call->field("ifsc"), "SBIN0001234");
    // The checked value, not the text as typed.
    EXPECT_EQ(call->field("amount"), "250");
}

TEST_F(WithdrawalTest, UnverifiedBankDetailsStayEditableAndShowTheRecordsValues) {
    user->BankVerification = 0;
    openForm();
    EXPECT_EQ(h.text(field("AccountHolderName")), "Asha Kumari");
    h.type(field("IFSC"), "HDFC0000001");
    EXPECT_EQ(h.text(field("IFSC")), "HDFC0000001");

    // The record turning verified while the form is open locks the fields to it.
    user->BankVerification = 1;
    // Changing the record does not touch the form by itself; this signal makes it read the record
    // again. The HDFC code typed above is then replaced by the record's SBIN one.
    GameDelegate::refreshDone();
    EXPECT_EQ(h.text(field("IFSC")), "SBIN0001234");
    h.type(field("IFSC"), "HDFC0000001");
    EXPECT_EQ(h.text(field("IFSC")), "SBIN0001234");
}

TEST_F(WithdrawalTest, OneRequestAtATimeAndTheIndicatorAlwaysComesDown) {
    openForm();
    struct Case {
        std::string name;
        std::function<void(RecordingHttp::Call&)> answer;
        std::string title;  // empty: no popup
        std::string text;
    };
    // All the cases run on one form that stays open, so each also proves that the one before it
    // left the form able to submit again.
    const std::vector<Case> cases = {
        {"refused",
         [&](RecordingHttp::Call& c) {
             h.http().respond(c, 200, R"({"status":"FAIL","message":"A withdrawal is already waiting."})");
         },
         "Error", "A withdrawal is already waiting."},
        {"not JSON", [&](RecordingHttp::Call& c) { h.http().respond(c, 502, "<html>Bad gateway</html>"); }, "", ""},
        {"network error", [&](RecordingHttp::Call& c) { h.http().fail(c, "timed out"); }, "", ""},
        {"taken",
         [&](RecordingHttp::Call& c) {
             h.http().respond(c, 200, R"({"status":"OK","message":"Your withdrawal request is successful."})");
         },
         "Success", "Your withdrawal request is successful."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = callsWithTag("REDEEM");
        const std::size_t refreshes = callsWithTag("USER_INFO");
        submit("200");
        // Asserted, because the answer below is given to the latest REDEEM request; without a new
        // one it would go to a request already answered.
        ASSERT_EQ(callsWithTag("REDEEM"), before + 1);
        EXPECT_TRUE(h.shown(field("loading")));
        EXPECT_TRUE(form().waiting());

        // A second tap, and closing the form, wait for the answer.
        h.tap(field("SubmitBtn"));
        // Called directly as well as by the tap, so the guard is tested in the method itself and
        // not only at the button.
        form().SubmitAction();
        form().Close();
        EXPECT_EQ(callsWithTag("REDEEM"), before + 1);
        EXPECT_TRUE(h.shown(at("RedeemPanel")));

        // The indicator turns while it waits.
        const float turned = h.node(field("loading")).rotation;
        // Time has to pass between the two readings, since the rotation advances with the frames.
        h.advance(0.1);
        EXPECT_GT(h.node(field("loading")).rotation, turned);

        c.answer(*h.http().lastWithTag("REDEEM"));
        h.frame();
        EXPECT_FALSE(h.shown(field("loading")));
        EXPECT_FALSE(form().waiting());
        // An unreadable answer or a network error ends the wait without a popup; only a readable
        // answer, refused or taken, has a message to show.
        EXPECT_EQ(h.popup().shown, !c.title.empty());
        if (!c.title.empty()) {
            EXPECT_EQ(h.popup().title, c.title);
            EXPECT_EQ(h.popup().description, c.text);
            closePopup();
        }
        // Only a request the server took refreshes the record and clears the amount.
        const bool taken = c.title == "Success";
        EXPECT_EQ(callsWithTag("USER_INFO"), refreshes + (taken ? 1 : 0));
        // After a refusal or an error the 200 stays in the field, so the player can try again
        // without typing it anew.
        EXPECT_EQ(h.text(field("RedeemCoin")), taken ? "" : "200");
    }
}

TEST_F(WithdrawalTest, TheNewBalanceShowsWhenTheRefreshAfterARequestComesBack) {
    openForm();
    submit("400");
    h.http().respond(*h.http().lastWithTag("REDEEM"), 200, R"({"status":"OK","message":"ok"})");
    h.frame();
    // The refresh is played out by hand: the record changes, then the signal follows. With 500 of
    // the coins deposited, 1100 - 500 gives the 600 expected in the strip.
    user->Coin = 1100;
    GameDelegate::refreshDone();
    EXPECT_EQ(h.text(field("BalanceStrip/totalCoin")), "\u20b9600");
}

// ---- the wallet's history ------------------------------------------------------------------------

class HistoryTest : public CashierFixture {
protected:
    static constexpr const char* kList = "RummyLobby/Canvas/TransactionPanel/Box/";
    void SetUp() override {
        CashierFixture::SetUp();
        openLobby();
    }
    TransactionPanel& list() { return *h.node(at("TransactionPanel")).getComponent<TransactionPanel>(); }
    std::vector<std::string> rowTexts(const std::string& part) {
        std::vector<std::string> out;
        // Rows already marked destroyed can still be among the container's children, so they are
        // passed over; otherwise a cleared list would seem to keep its old texts.
        for (const auto& row : h.node(std::string(kList) + "container").children())
            if (!row->destroyed()) out.push_back(row->child(part)->text()->text);
        return out;
    }
    std::size_t shownRows() {
        std::size_t n = 0;
        // Paging hides rows by making them inactive and does not remove them, so this can be lower
        // than the number of rows: 14 records give 14 rows, of which 6 are active.
        for (const auto& row : h.node(std::string(kList) + "container").children()) n += row->activeSelf() ? 1 : 0;
        return n;
    }
    static std::string answer(const nlohmann::json& data) {
        return nlohmann::json{{"status", "OK"}, {"message", ""}, {"data", data}}.dump();
    }
    static nlohmann::json record(int i) {
        // The remainder keeps the day to one digit after the fixed 0: record 8 falls on
        // 2024-05-09, record 9 on 2024-05-01 and record 14 on 2024-05-06.
        return {{"c_date", "2024-05-0" + std::to_string(i % 9 + 1)},
                {"description", "Entry " + std::to_string(i)},
                {"transaction_id", "T" + std::to_string(i)},
                {"amount", "-10.00"},
                {"balance", "100.00"},
                {"state", "done"}};
    }
};

TEST_F(HistoryTest, TheListShowsOneRowPerRecordInOrderWithItsTexts) {
    show("TransactionPanel");
    auto* call = h.http().lastWithTag("TRANSACTION_HISTORY");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->fieldNames(), (std::vector<std::string>{"TAG", "user_id"}));
    EXPECT_EQ(call->field("user_id"), "42");
    EXPECT_EQ(h.text(std::string(kList) + "status"), TransactionPanel::kLoadingText);

    // The records mix strings and numbers on purpose: the id 9001 and the amount 1500 arrive as
    // JSON numbers and must read like their text forms. The first description holds a comma and a
    // date, which must not split or change it.
    const nlohmann::json data = nlohmann::json::array({
        {{"c_date", "2024-05-02 18:20"},
         {"description", "Withdrawal to bank, expected by 2024-05-04"},
         {"transaction_id", "W-17"},
         {"amount", "-500.00"},
         {"balance", "1000.00"},
         {"state", "pending"}},
        {{"c_date", "2024-05-01 10:00"},
         {"description", "Deposit"},
         {"transaction_id", 9001},
         {"amount", 1500},
         {"balance", "150000.5"}},
        // Missing keys read as empty text; a value that is not an amount shows as it came.
        {{"description", "Bonus"}, {"amount", "n/a"}},
    });
    h.http().respond(*call, 200, answer(data));
    h.frame();
    EXPECT_EQ(rowTexts("Date"), (std::vector<std::string>{"2024-05-02 18:20", "2024-05-01 10:00", ""}));
    EXPECT_EQ(rowTexts("Description"),
              (std::vector<std::string>{"Withdrawal to bank, expected by 2024-05-04", "Deposit", "Bonus"}));
    EXPECT_EQ(rowTexts("TransactionID"), (std::vector<std::string>{"W-17", "9001", ""}));
    EXPECT_EQ(rowTexts("Amount"), (std::vector<std::string>{"-\u20b9500", "\u20b91,500", "n/a"}));
    // Whole amounts drop their paise and others show two digits. Grouping is Indian, with three
    // digits and then pairs, so 150000.5 becomes 1,50,000.50.
    EXPECT_EQ(rowTexts("Balance"), (std::vector<std::string>{"\u20b91,000", "\u20b91,50,000.50", ""}));
    EXPECT_EQ(rowTexts("State"), (std::vector<std::string>{"pending", "", ""}));
    EXPECT_TRUE(h.shown(std::string(kList) + "container/Row0/State"));
    // A record without a state hides that part of its row instead of showing it blank.
    EXPECT_FALSE(h.shown(std::string(kList) + "container/Row1/State"));
    EXPECT_FALSE(h.shown(std::string(kList) + "status"));
    EXPECT_EQ(shownRows(), 3u);
}

TEST_F(HistoryTest, OnlyTheAnswerToTheLatestRequestFillsTheListAndEachShowingStartsEmpty) {
    show("TransactionPanel");
    auto& first = h.http().last();
    h.tap(std::string(kList) + "RefreshBtn");
    auto& second = h.http().last();
    // Shows that the refresh sent a request of its own while the first was still open. Both are
    // held by reference, so the recorder has to keep earlier calls in place as new ones are added.
    ASSERT_NE(&first, &second);

    // The older request is answered first, with three good records, and must still be dropped
    // because a newer one is open. Filling the list here would show outdated entries until the
    // second answer.
    h.http().respond(first, 200, answer(nlohmann::json::array({record(1), record(2), record(3)})));
    h.frame();
    EXPECT_TRUE(rowTexts("Description").empty());
    h.http().respond(second, 200, answer(nlohmann::json::array({record(7)})));
    h.frame();
    EXPECT_EQ(rowTexts("Description"), std::vector<std::string>{"Entry 7"});

    // Shown again: empty until its own answer comes.
    h.node(at("TransactionPanel")).setActive(false);
    show("TransactionPanel");
    EXPECT_TRUE(rowTexts("Description").empty());
    h.http().respondLast(answer(nlohmann::json::array({record(8), record(9)})));
    h.frame();
    EXPECT_EQ(rowTexts("Description"), (std::vector<std::string>{"Entry 8", "Entry 9"}));
}

TEST_F(HistoryTest, AnEmptyOrFailedAnswerLeavesTheListEmptyAndSaysWhy) {
    struct Case {
        std::string name;
        std::string body;  // empty: a network error
        std::string status;
    };
    // A success status is not enough: data that is an object instead of a list counts as a
    // failure, while an empty list is a valid answer with a text of its own.
    for (const Case& c : {
             Case{"empty data", answer(nlohmann::json::array()), TransactionPanel::kEmptyText},
             Case{"refused", R"({"status":"FAIL","message":"no"})", TransactionPanel::kFailedText},
             Case{"data not a list", R"({"status":"OK","data":{"c_date":"x"}})", TransactionPanel::kFailedText},
             Case{"not JSON", "<html>oops</html>", TransactionPanel::kFailedText},
             Case{"network error", "", TransactionPanel::kFailedText},
         }) {
        SCOPED_TRACE(c.name);
        show("TransactionPanel");
        if (c.body.empty())
            h.http().fail(h.http().last(), "unreachable");
        else
            h.http().respondLast(c.body);
        h.frame();
        EXPECT_TRUE(rowTexts("Description").empty());
        EXPECT_TRUE(h.shown(std::string(kList) + "status"));
        EXPECT_EQ(h.text(std::string(kList) + "status"), c.status);
        // Hidden so that the next case's show is a new showing, which sends the request that case
        // answers.
        h.node(at("TransactionPanel")).setActive(false);
    }
}

TEST_F(HistoryTest, ALongHistoryShowsAPageAtATime) {
    show("TransactionPanel");
    nlohmann::json data = nlohmann::json::array();
    for (int i = 1; i <= 14; ++i) data.push_back(record(i));
    h.http().respondLast(answer(data));
    h.frame();
    // Every record gets its row at once; the page size limits only how many are active.
    EXPECT_EQ(rowTexts("Description").size(), 14u);
    EXPECT_EQ(shownRows(), 6u);
    EXPECT_EQ(h.text(std::string(kList) + "pageText"), "1\u20136 of 14");
    const auto usable = [&](const char* button) { return h.node(std::string(kList) + button).button()->interactable; };
    EXPECT_FALSE(usable("NewerBtn"));
    EXPECT_TRUE(usable("OlderBtn"));
    h.tap(std::string(kList) + "OlderBtn");
    h.tap(std::string(kList) + "OlderBtn");
    // Pages start at 0, 6 and 12, so two taps reach record 13 and leave a last page of two rows.
    EXPECT_EQ(h.text(std::string(kList) + "pageText"), "13\u201314 of 14");
    EXPECT_EQ(shownRows(), 2u);
    EXPECT_TRUE(h.shown(std::string(kList) + "container/Row12"));
    // Row names count from 0, so Row12 is the 13th record; it must move to the top of the page
    // instead of keeping its place in the full list.
    EXPECT_EQ(h.node(std::string(kList) + "container/Row12").position.y, 0);
    EXPECT_FALSE(usable("OlderBtn"));
    // Scrolling on from 12 would start at 18, beyond the 14 records, so the position stays where
    // it is. The button is disabled here, which is why the method is called directly.
    list().scrollBy(TransactionPanel::kRowsShown);
    EXPECT_EQ(list().firstShown(), 12);
    h.tap(std::string(kList) + "NewerBtn");
    // One page back from 12 starts at 6, which is the 7th record.
    EXPECT_EQ(h.text(std::string(kList) + "pageText"), "7\u201312 of 14");
}

}  // namespace
