#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/ForgetPassword.h"
#include "account/ResetPassword.h"
#include "link/GameManager.h"
#include "tests/account/AccountTestSupport.h"

namespace {

using json = nlohmann::json;

const std::string kForget = "LoginScene/Canvas/ForgetPasswordPanel";
const std::string kReset = "LoginScene/Canvas/ResetPasswordPanel";

json resetGranted(const std::string& token = "reset-token-1", const std::string& record = "31") {
    return envelope("OK", json::array({{{"access_token", token}, {"record", record}}}), "Check your phone.");
}

// The login screen with the recovery panel open.
class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.open("LoginScene");
        h.tap("LoginScene/Canvas/ForgetPasswordBtn");
        ASSERT_TRUE(h.shown(kForget));
    }

    void askForCode(const std::string& email = "asha@example.in", const std::string& mobile = "9876543210") {
        run.dismissPopup();
        h.type(kForget + "/Box/Email", email);
        h.type(kForget + "/Box/Mobile", mobile);
        h.tap(kForget + "/Box/SendBtn");
    }

    // Asks for a code and lets the server grant the reset, which opens the reset panel.
    void openReset() {
        askForCode();
        run.answer("FORGET_PASSWORD", resetGranted());
        ASSERT_TRUE(h.shown(kReset));
    }

    void fillReset(const std::string& code, const std::string& secret, const std::string& confirmation) {
        run.dismissPopup();
        h.type(kReset + "/Box/Otp", code);
        h.type(kReset + "/Box/NewPassword", secret);
        h.type(kReset + "/Box/ConfPassword", confirmation);
        h.tap(kReset + "/Box/SendBtn");
    }

    std::size_t requests(const std::string& tag) {
        std::size_t n = 0;
        for (const auto& call : run.h.http().calls()) n += call.field("TAG") == tag ? 1 : 0;
        return n;
    }

    std::string resetToken() const { return GameManager::getInstance()->AccessToken; }

    AccountRun run;
    Harness& h = run.h;
};

TEST_F(RecoveryTest, EitherDetailMissingIsReportedAndNothingIsSent) {
    for (const auto& [email, mobile] :
         std::vector<std::pair<std::string, std::string>>{{"", ""}, {"asha@example.in", ""}, {"", "9876543210"}}) {
        SCOPED_TRACE(email + "|" + mobile);
        askForCode(email, mobile);
        EXPECT_EQ(h.popup().title, "Error");
        EXPECT_EQ(h.popup().description, "Please enter your details");
    }
    EXPECT_TRUE(h.http().calls().empty());
}

TEST_F(RecoveryTest, TheDetailsAskForACodeAndTheGrantOpensTheResetPanelWithTheToken) {
    askForCode();
    const auto& call = h.http().last();
    EXPECT_EQ(call.fieldNames(), (std::vector<std::string>{"TAG", "email", "mobile"}));
    EXPECT_EQ(call.field("TAG"), "FORGET_PASSWORD");
    EXPECT_EQ(call.field("email"), "asha@example.in");
    EXPECT_EQ(call.field("mobile"), "9876543210");
    h.tap(kForget + "/Box/SendBtn");
    EXPECT_EQ(h.http().calls().size(), 1u) << "a second tap while the first is answered sends no second code";

    run.answer("FORGET_PASSWORD", resetGranted());
    EXPECT_FALSE(h.shown(kForget));
    EXPECT_TRUE(h.shown(kReset));
    EXPECT_EQ(resetToken(), "reset-token-1");
    EXPECT_EQ(h.node(kReset).getComponent<ResetPassword>()->recordID, 31);
    EXPECT_FALSE(h.popup().shown);
}

TEST_F(RecoveryTest, ARefusalShowsOurOwnTextNeverTheServers) {
    for (const json& refusal : {envelope("FAILED", json::array(), "No account has the e-mail asha@example.in."),
                                json::object(), envelope("NO", json::array(), "")}) {
        SCOPED_TRACE(refusal.dump());
        askForCode();
        run.answer("FORGET_PASSWORD", refusal);
        EXPECT_EQ(h.popup().title, "Error");
        EXPECT_EQ(h.popup().description, "You have entered wrong credentials. Please try again!");
        EXPECT_TRUE(h.shown(kForget));
        EXPECT_FALSE(h.shown(kReset));
        EXPECT_EQ(resetToken(), "");
    }
}

TEST_F(RecoveryTest, LostOrUnusableAnswersLeaveThePanelReadyToAskAgain) {
    askForCode();
    h.http().fail(h.http().last(), "timed out");
    h.frame();
    EXPECT_TRUE(h.shown(kForget));
    EXPECT_FALSE(h.popup().shown);

    h.tap(kForget + "/Box/SendBtn");
    h.http().respondLast("<html>busy</html>");
    h.frame();
    EXPECT_FALSE(h.popup().shown);

    // A grant without the code's record could never be finished.
    h.tap(kForget + "/Box/SendBtn");
    run.answer("FORGET_PASSWORD", envelope("OK", json::array({{{"access_token", "t"}}})));
    EXPECT_TRUE(h.shown(kForget));
    EXPECT_FALSE(h.shown(kReset));
    EXPECT_EQ(resetToken(), "");
    run.dismissPopup();
    h.tap(kForget + "/Box/SendBtn");
    EXPECT_EQ(requests("FORGET_PASSWORD"), 4u);
}

TEST_F(RecoveryTest, TheBackKeyAndCancelCloseThePanelOnly) {
    h.pressBack();
    h.frame();
    EXPECT_FALSE(h.shown(kForget));
    EXPECT_EQ(h.engine().activeScreen(), "LoginScene");
    h.tap("LoginScene/Canvas/ForgetPasswordBtn");
    h.tap(kForget + "/Box/CloseBtn");
    EXPECT_FALSE(h.shown(kForget));
}

TEST_F(RecoveryTest, TheResetFormIsCheckedInOrderBeforeAnythingIsSent) {
    openReset();
    struct Case {
        std::string code, secret, confirmation, text;
    };
    for (const Case& c :
         {Case{"", "", "", "Please enter your details"}, Case{"482130", "", "new-pass", "Please enter your details"},
          Case{"482130", "new-pass", "", "Please enter your details"},
          Case{"", "new-pass", "new-pass", "Please enter your details"},
          Case{"482130", "new-pass", "new-pasS", "Password mismatch. Please confirm your password."}}) {
        SCOPED_TRACE(c.code + "|" + c.secret + "|" + c.confirmation);
        fillReset(c.code, c.secret, c.confirmation);
        EXPECT_EQ(h.popup().title, "Error");
        EXPECT_EQ(h.popup().description, c.text);
    }
    EXPECT_EQ(h.http().calls().size(), 1u) << "only the first FORGET_PASSWORD";
}

TEST_F(RecoveryTest, TheCodeIsVerifiedFirstThenThePasswordChangesAndTheTokenIsForgotten) {
    openReset();
    fillReset("482130", "new-pass-9", "new-pass-9");
    auto& check = h.http().last();
    EXPECT_EQ(check.fieldNames(), (std::vector<std::string>{"TAG", "otp", "record"}));
    EXPECT_EQ(check.field("TAG"), "VERIFY_OTP");
    EXPECT_EQ(check.field("otp"), "482130");
    EXPECT_EQ(check.field("record"), "31");
    EXPECT_EQ(requests("CHANGE_PASSWORD"), 0u) << "nothing changes before the code is checked";
    h.tap(kReset + "/Box/SendBtn");
    EXPECT_EQ(requests("VERIFY_OTP"), 1u) << "one check at a time";

    run.answer("VERIFY_OTP", envelope("OK", json::array(), "Your OTP is verified."));
    auto& change = h.http().last();
    EXPECT_EQ(change.fieldNames(), (std::vector<std::string>{"TAG", "password", "access_token"}));
    EXPECT_EQ(change.field("TAG"), "CHANGE_PASSWORD");
    EXPECT_EQ(change.field("password"), "new-pass-9");
    EXPECT_EQ(change.field("access_token"), "reset-token-1");

    run.answer("CHANGE_PASSWORD", envelope("OK", json::array(), "Your password has been changed."));
    EXPECT_EQ(h.popup().title, "Success");
    EXPECT_EQ(h.popup().description, "Your password has been changed.");
    EXPECT_FALSE(h.shown(kReset));
    EXPECT_FALSE(h.shown(kForget));
    EXPECT_EQ(resetToken(), "");
    EXPECT_FALSE(h.log().contains("new-pass-9"));
    EXPECT_FALSE(h.log().contains("reset-token-1"));
}

TEST_F(RecoveryTest, AWrongCodeShowsTheServersMessageAndChangesNothing) {
    openReset();
    fillReset("000000", "new-pass-9", "new-pass-9");
    run.answer("VERIFY_OTP", envelope("FAILED", json::array(), "The OTP is not correct."));
    EXPECT_EQ(h.popup().description, "The OTP is not correct.");
    EXPECT_EQ(requests("CHANGE_PASSWORD"), 0u);
    EXPECT_TRUE(h.shown(kReset));
    EXPECT_EQ(resetToken(), "reset-token-1") << "the player may type the code again";

    fillReset("482130", "new-pass-9", "new-pass-9");
    EXPECT_EQ(requests("VERIFY_OTP"), 2u);
}

TEST_F(RecoveryTest, ARefusedChangeSpendsTheTokenAndLeadsBackToTheDetails) {
    openReset();
    fillReset("482130", "new-pass-9", "new-pass-9");
    run.answer("VERIFY_OTP", envelope("OK"));
    run.answer("CHANGE_PASSWORD", envelope("FAILED", json::array(), "Your reset has expired."));
    EXPECT_EQ(resetToken(), "");
    EXPECT_FALSE(h.shown(kReset));
    EXPECT_TRUE(h.shown(kForget));
    EXPECT_EQ(h.text(kForget + "/Box/Email"), "asha@example.in") << "the details are still there";
    EXPECT_EQ(h.popup().description, "Your reset has expired.");

    // The reset panel without a token sends nothing: a new code is needed.
    h.node(kReset).setActive(true);
    fillReset("482130", "new-pass-9", "new-pass-9");
    EXPECT_EQ(requests("CHANGE_PASSWORD"), 1u);
    EXPECT_EQ(requests("VERIFY_OTP"), 1u);
    EXPECT_TRUE(h.shown(kForget));
}

TEST_F(RecoveryTest, AChangeWhoseAnswerWasLostIsRetriedWithoutCheckingTheUsedCodeAgain) {
    openReset();
    fillReset("482130", "new-pass-9", "new-pass-9");
    run.answer("VERIFY_OTP", envelope("OK"));
    h.http().fail(*h.http().lastWithTag("CHANGE_PASSWORD"), "connection reset");
    h.frame();
    EXPECT_EQ(resetToken(), "reset-token-1");
    run.dismissPopup();
    h.tap(kReset + "/Box/SendBtn");
    EXPECT_EQ(requests("VERIFY_OTP"), 1u);
    EXPECT_EQ(requests("CHANGE_PASSWORD"), 2u);
}

TEST_F(RecoveryTest, GivingUpTheResetForgetsTheToken) {
    openReset();
    h.tap(kReset + "/Box/CloseBtn");
    EXPECT_FALSE(h.shown(kReset));
    EXPECT_EQ(resetToken(), "");

    h.tap("LoginScene/Canvas/ForgetPasswordBtn");
    openReset();
    h.pressBack();
    h.frame();
    EXPECT_FALSE(h.shown(kReset));
    EXPECT_EQ(resetToken(), "");
}

}  // namespace
