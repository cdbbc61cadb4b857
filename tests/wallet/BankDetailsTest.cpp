/*
 * Works the wallet's bank details form as a user would, typing into its fields and tapping its
 * button, and reads the outcome from the fields, the popup and the requests sent. Each test has
 * its own WalletRun: SetUp() puts saved details on its user, show() opens the panel, and answer()
 * or refreshWith() supplies what the server says. Two rules run through the cases: typed text
 * outlasts a refresh the form did not ask for, and a verified account shows the saved details and
 * locks the form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/GameDelegate.h"
#include "tests/wallet/WalletRun.h"
#include "wallet/BankUpdate.h"

// Named, so that the file's helpers keep to themselves when the build joins files into one.
namespace bank_details_test {

using json = nlohmann::json;
using Pellora::BankUpdate;

const std::string kPanel = "BankDetails";
// Nodes are found by path, so the names added to this must keep the spelling used here,
// "AcouontNumber" included.
const std::string kBox = "BankDetails/Box/";

class BankDetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.open();
        // Set before a test shows the panel, since the form takes its contents from the user when
        // it opens.
        run.user->AccountName = "Asha Rao";
        run.user->AccountNumber = "000111222333";
        run.user->IFSCCode = "SBIN0000001";
    }

    std::string field(const std::string& name) const { return run.text(kBox + name); }
    bool editable(const std::string& name) const {
        // The node has to be an input field or a button: without an input field, its button is
        // used unchecked.
        const engine::Node& node = run.h.node(WalletRun::at(kBox + name));
        return node.inputField() ? node.inputField()->interactable : node.button()->interactable;
    }
    // Replaces all four fields, so nothing typed for one case carries over into the next. Saving
    // is left to the caller.
    void fill(const std::string& holder, const std::string& number, const std::string& confirmation,
              const std::string& ifsc) {
        // Typing replaces the text; an empty value is typed as clearing the field.
        for (const auto& [name, value] :
             std::vector<std::pair<std::string, std::string>>{{"AccountHolderName", holder},
                                                              {"AcouontNumber", number},
                                                              {"ConfAcouontNumber", confirmation},
                                                              {"IFSC", ifsc}})
            run.type(kBox + name, value);
    }

    WalletRun run;
};

TEST_F(BankDetailsTest, TheFormOpensWithTheSavedDetails) {
    run.show(kPanel);
    EXPECT_EQ(field("AccountHolderName"), "Asha Rao");
    EXPECT_EQ(field("AcouontNumber"), "000111222333");
    EXPECT_EQ(field("ConfAcouontNumber"), "000111222333");
    EXPECT_EQ(field("IFSC"), "SBIN0000001");
    for (const char* name : {"AccountHolderName", "AcouontNumber", "ConfAcouontNumber", "IFSC", "SaveButton"})
        EXPECT_TRUE(editable(name)) << name;
    EXPECT_FALSE(run.shown(kBox + "LockedNote"));
}

TEST_F(BankDetailsTest, TheFirstProblemInTheFormIsShownAndNothingIsSent) {
    struct Case {
        std::string holder, number, confirmation, ifsc;
        std::string problem;
    };
    // The rows pin the order of the checks: holder, number, confirmation, equality, IFSC. "1"
    // against an empty confirmation also differs, yet the missing confirmation is reported. "12"
    // against "13" is reported as a difference although the IFSC is empty too.
    const Case cases[] = {
        {"", "", "", "", BankUpdate::kNoHolder},
        {"", "1", "1", "SBIN0000001", BankUpdate::kNoHolder},
        {"Asha", "", "1", "", BankUpdate::kNoNumber},
        {"Asha", "1", "", "", BankUpdate::kNoConfirmation},
        {"Asha", "12", "13", "", BankUpdate::kNumbersDiffer},
        {"Asha", "12", "12", "", BankUpdate::kNoIfsc},
    };
    run.show(kPanel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        fill(c.holder, c.number, c.confirmation, c.ifsc);
        run.tap(kBox + "SaveButton");
        EXPECT_EQ(run.h.popup().title, "Error");
        EXPECT_EQ(run.h.popup().description, c.problem);
        // Closed before the next case, so that the popup read there comes from that case's own
        // tap.
        run.dismissPopup();
    }
    EXPECT_EQ(run.countWithTag("SAVE_BANK"), 0u);
}

TEST_F(BankDetailsTest, ASavedFormIsSentAndTheAnswerIsShown) {
    run.show(kPanel);
    fill("Asha R", "999888777", "999888777", "HDFC0000002");
    run.tap(kBox + "SaveButton");
    auto& save = run.lastWithTag("SAVE_BANK");
    // The confirmation is not among the fields: it is compared on the form and never sent.
    EXPECT_EQ(save.fieldNames(), (std::vector<std::string>{"TAG", "user_id", "name", "number", "ifsc"}));
    EXPECT_EQ(save.field("user_id"), "42");
    EXPECT_EQ(save.field("name"), "Asha R");
    EXPECT_EQ(save.field("number"), "999888777");
    EXPECT_EQ(save.field("ifsc"), "HDFC0000002");
    // Counted before the answer, because a successful save sends one more "USER_INFO" by itself.
    const std::size_t refreshes = run.countWithTag("USER_INFO");
    run.answer(save, WalletRun::envelope("OK", json::array(), "Your bank details are saved."));
    EXPECT_EQ(run.h.popup().title, "Success");
    EXPECT_EQ(run.h.popup().description, "Your bank details are saved.");
    EXPECT_EQ(run.countWithTag("USER_INFO"), refreshes + 1);

    // Its own refresh fills the form with what the server kept.
    json record = WalletRun::record();
    record["account_name"] = "ASHA R";
    record["account_number"] = "999888777";
    record["ifsc"] = "HDFC0000002";
    // The server's "ASHA R" replaces the typed "Asha R": the form takes over the refresh that
    // follows its own save, unlike one that comes unasked.
    run.answer(run.lastWithTag("USER_INFO"), WalletRun::envelope("OK", json::array({record})));
    EXPECT_EQ(field("AccountHolderName"), "ASHA R");
    run.dismissPopup();

    fill("Asha R", "999888777", "999888777", "HDFC0000002");
    run.tap(kBox + "SaveButton");
    run.answer(run.lastWithTag("SAVE_BANK"), WalletRun::envelope("FAILED", json::array(), "The IFSC is unknown."));
    EXPECT_EQ(run.h.popup().title, "Error");
    EXPECT_EQ(run.h.popup().description, "The IFSC is unknown.");
    run.dismissPopup();

    // One round loses the connection, the other gets a body that is not JSON, and neither raises a
    // popup. The earlier popup was dismissed, so the check speaks for these rounds alone.
    for (const bool transport : {true, false}) {
        run.tap(kBox + "SaveButton");
        if (transport)
            run.fail(run.lastWithTag("SAVE_BANK"));
        else
            run.answerText(run.lastWithTag("SAVE_BANK"), "<html>502</html>", 502);
        EXPECT_FALSE(run.h.popup().shown);
    }
}

TEST_F(BankDetailsTest, TypedDetailsSurviveARefreshTheFormDidNotAskFor) {
    run.show(kPanel);
    fill("Asha Typing", "123", "123", "");
    // The lobby refreshes the record whenever the app comes back to the front.
    json record = WalletRun::record();
    record["account_name"] = "Asha Rao";
    record["account_number"] = "000111222333";
    // The record holds the saved name, so a form that took it over would show "Asha Rao" again.
    // The refreshDone() call that follows must leave the typed text alone as well.
    run.refreshWith(record);
    GameDelegate::refreshDone();
    EXPECT_EQ(field("AccountHolderName"), "Asha Typing");
    EXPECT_EQ(field("AcouontNumber"), "123");
    EXPECT_TRUE(editable("IFSC"));
}

TEST_F(BankDetailsTest, AVerifiedAccountShowsTheSavedDetailsAndCannotBeEdited) {
    run.user->BankVerification = 1;
    run.show(kPanel);
    for (const char* name : {"AccountHolderName", "AcouontNumber", "ConfAcouontNumber", "IFSC", "SaveButton"})
        EXPECT_FALSE(editable(name)) << name;
    EXPECT_TRUE(run.shown(kBox + "LockedNote"));
    // A locked form ignores both typing and the tap on its button: the text stays, no request goes
    // out and no error is shown.
    run.type(kBox + "AccountHolderName", "Someone Else");
    EXPECT_EQ(field("AccountHolderName"), "Asha Rao");
    run.tap(kBox + "SaveButton");
    EXPECT_EQ(run.countWithTag("SAVE_BANK"), 0u);
    EXPECT_FALSE(run.h.popup().shown);
}

TEST_F(BankDetailsTest, AnAccountVerifiedWhileTheFormIsOpenLocksItWithTheServersDetails) {
    run.show(kPanel);
    fill("Asha Typing", "123", "123", "X");
    json record = WalletRun::record();
    record["bank_verify"] = "1";
    record["account_name"] = "ASHA RAO";
    record["account_number"] = "000111222333";
    record["ifsc"] = "SBIN0000001";
    // This refresh was not asked for either, yet it replaces the typed text, because the record
    // now says the account is verified and a locked form has to show what the server holds.
    run.refreshWith(record);
    EXPECT_EQ(field("AccountHolderName"), "ASHA RAO");
    EXPECT_FALSE(editable("AccountHolderName"));
    EXPECT_FALSE(editable("SaveButton"));

    // And a refresh that says it is no longer verified opens it again, keeping what it shows.
    record["bank_verify"] = "0";
    run.refreshWith(record);
    EXPECT_TRUE(editable("AccountHolderName"));
    EXPECT_EQ(field("AccountHolderName"), "ASHA RAO");
}

}  // namespace bank_details_test
