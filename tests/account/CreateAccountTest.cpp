/*
 * Tests the sign-up screen with the test itself playing the server. A submitted form that passes
 * the device's own checks leads to two requests in turn, FORM_VALIDATION and, once that is
 * answered OK, SIGNUP; the tests answer, refuse or fail either one and look at what follows in
 * popups, toasts, preferences and the session store. The fixture opens the screen on a fresh run
 * for each test, so only steps within one test build on each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/SignUpScript.h"
#include "account/UserController.h"
#include "link/GameController.h"
#include "tests/account/AccountTestSupport.h"

namespace {

using json = nlohmann::json;

constexpr const char* kLoading = "CreateAccount/Canvas/loading";

// The defaults pass every check on the device, so a test changes only the fields it is about.
struct Form {
    std::string name = "Asha Rao";
    std::string mobile = "9876543210";
    std::string email = "asha@example.in";
    std::string password = "pass-word-1";
    std::string confirmation = "pass-word-1";
    std::string referral;
    bool terms = true;
};

// What SIGNUP returns for a new player. The tests look for its id and session token afterwards,
// and one removes parent_id to see what depends on it.
json signUpRecord() {
    return {{"id", "42"},
            {"name", "Asha Rao"},
            {"email", "asha@example.in"},
            {"mobile", "9876543210"},
            {"state", ""},
            {"coin", "0.00"},
            {"parent_id", "0"},
            {"image", ""},
            {"session_token", "v1.42.1999999999.fresh"}};
}

class CreateAccountTest : public ::testing::Test {
protected:
    void SetUp() override { h.open("CreateAccount"); }
    // Types every field, empty ones too, because some tests submit several forms on one screen and
    // earlier text would otherwise stay behind.
    void fill(const Form& form) {
        h.type("CreateAccount/Canvas/PlayerName", form.name);
        h.type("CreateAccount/Canvas/MobileHolder/Mobile", form.mobile);
        h.type("CreateAccount/Canvas/Email", form.email);
        h.type("CreateAccount/Canvas/Password", form.password);
        h.type("CreateAccount/Canvas/ConfPassword", form.confirmation);
        h.type("CreateAccount/Canvas/RefralCode", form.referral);
        // A tap flips the box, so it is tapped only when its state differs from the wanted one: a
        // second form with the same terms value causes no tap.
        if (script().TermConditionSelected != form.terms) h.tap("CreateAccount/Canvas/TermsToggle");
    }
    void submit(const Form& form) {
        fill(form);
        h.tap("CreateAccount/Canvas/CreateBtn");
    }
    // Needs the CreateAccount screen to be open, as the result is dereferenced without a check.
    SignUpScript& script() { return *h.node("CreateAccount/Canvas").getComponent<SignUpScript>(); }

    AccountRun run;
    Harness& h = run.h;
};

TEST_F(CreateAccountTest, StartsWithTheSignUpDefaults) {
    EXPECT_FALSE(h.shown(kLoading));
    EXPECT_FALSE(h.shown("CreateAccount/Canvas/StatePanel"));
    EXPECT_TRUE(h.shown("CreateAccount/Canvas/MobileHolder"));
    EXPECT_FALSE(script().TermConditionSelected);
    EXPECT_TRUE(script().locationIsValid);
    EXPECT_EQ(UserController::getInstance()->isWinner, 0);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::POSTER), 1);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::VIBRATION), 1);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::NOTIFICATION), 1);
    // Tells a stored 0 from a key that was never written, which the value alone may not show.
    EXPECT_TRUE(h.prefs().HasKey(PrefKeys::SOUND));
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::SOUND), 0) << "sound effects are off after sign-up until turned on";
    // The back key does not leave the sign-up screen.
    h.pressBack();
    EXPECT_EQ(h.engine().activeScreen(), "CreateAccount");
}

TEST_F(CreateAccountTest, TheFormIsCheckedInOrderAndStopsAtTheFirstFailure) {
    struct Case {
        Form form;
        const char* text;
    };
    // Starts from a valid form and applies the given change, so whatever the case does not touch
    // stays correct.
    const auto with = [](auto change) {
        Form form;
        change(form);
        return form;
    };
    // Cases that break two fields prove the order: with mobile "98765" and email "bad" the mobile
    // message has to win, so the email check comes later. The expected order is name, mobile,
    // email, password, confirmation, terms. The mobile number is tried with 5 and with 11 digits,
    // so the length has to be exactly 10.
    const std::vector<Case> cases = {
        {with([](Form& f) { f = Form{"", "", "", "", "", "", false}; }), "Please enter your name?"},
        {with([](Form& f) {
             f.mobile = "";
             f.email = "";
         }),
         "Please enter your mobile number?"},
        {with([](Form& f) {
             f.mobile = "98765";
             f.email = "bad";
         }),
         "Please Enter 10 digit mobile number?"},
        {with([](Form& f) { f.mobile = "98765432101"; }), "Please Enter 10 digit mobile number?"},
        {with([](Form& f) {
             f.email = "";
             f.password = "";
         }),
         "Please Enter your email id?"},
        {with([](Form& f) {
             f.email = "asha@";
             f.password = "";
         }),
         "Please Enter Valid email id?"},
        {with([](Form& f) {
             f.password = "";
             f.confirmation = "";
         }),
         "Please enter password?"},
        {with([](Form& f) {
             f.confirmation = "";
             f.terms = false;
         }),
         "Please enter confirm password?"},
        {with([](Form& f) {
             f.confirmation = "pass-word-2";
             f.terms = false;
         }),
         "Confirm password does not match."},
        {with([](Form& f) { f.terms = false; }), "Please Accept Terms & Conditions"},
    };
    for (const Case& c : cases) {
        submit(c.form);
        const auto popup = h.popup();
        EXPECT_TRUE(popup.shown) << c.text;
        EXPECT_EQ(popup.title, "Error");
        EXPECT_EQ(popup.description, c.text);
        // Closed each time, so that the next round cannot pass on a popup left from this one.
        h.tap("PopUp/Panel/Box/CloseBtn");
    }
    // Counted once after the whole loop, so it covers all ten cases.
    EXPECT_EQ(h.http().calls().size(), 0u) << "nothing is sent while the form fails";
    EXPECT_FALSE(h.shown(kLoading));
}

TEST_F(CreateAccountTest, OnlyTheLengthOfTheMobileNumberIsCheckedOnTheDevice) {
    Form form;
    // Five digits and five letters make 10 characters, which is enough to get past the device and
    // reach the server's check.
    form.mobile = "98765abcde";
    submit(form);
    EXPECT_FALSE(h.popup().shown);
    ASSERT_NE(h.http().lastWithTag("FORM_VALIDATION"), nullptr);
}

TEST_F(CreateAccountTest, ValidDetailsAreCheckedByTheServerThenTheAccountIsCreated) {
    submit(Form{});
    auto* check = h.http().lastWithTag("FORM_VALIDATION");
    ASSERT_NE(check, nullptr);
    // The full list is compared, so this also shows that the password is not sent with the check.
    EXPECT_EQ(check->fieldNames(), (std::vector<std::string>{"TAG", "name", "email", "mobile"}));
    EXPECT_EQ(check->field("mobile"), "9876543210");
    EXPECT_TRUE(h.shown(kLoading));
    // The indicator turns with virtual time, so some has to pass before its rotation can differ
    // from 0.
    h.advance(0.1);
    EXPECT_NE(h.node(kLoading).rotation, 0.0f) << "the indicator turns while shown";

    run.answer("FORM_VALIDATION", envelope("OK", json::array(), "The details are valid."));
    // No second tap happens: the OK answer alone sets off SIGNUP.
    auto* create = h.http().lastWithTag("SIGNUP");
    ASSERT_NE(create, nullptr) << "no one-time password comes between the check and the sign-up";
    EXPECT_EQ(create->fieldNames(),
              (std::vector<std::string>{"TAG", "name", "email", "password", "mobile", "refralCode"}));
    // An empty referral code is still sent as a field instead of being left out.
    EXPECT_EQ(create->field("refralCode"), "");
    EXPECT_EQ(create->field("password"), "pass-word-1");

    run.answer("SIGNUP", envelope("OK", json::array({signUpRecord()}), "Your account has been created."));
    EXPECT_TRUE(run.inLobby());
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "42");
    EXPECT_EQ(run.store().token(), "v1.42.1999999999.fresh");
    const UserController* user = UserController::getInstance();
    EXPECT_EQ(user->ConnectionId, "42");
    EXPECT_EQ(user->Name, "Asha Rao");
    EXPECT_EQ(user->Mobile, "9876543210");
    // The record carries the coin balance as the text "0.00", which ends up as a number in the
    // shared coin value.
    EXPECT_FLOAT_EQ(Pellora::GameController::coin, 0.0f);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::SOUND), 0);
}

TEST_F(CreateAccountTest, ServerRefusalsShowTheirMessage) {
    submit(Form{});
    run.answer("FORM_VALIDATION", envelope("FAILED", json::array(), "This email address is already registered."));
    EXPECT_EQ(h.popup().description, "This email address is already registered.");
    // A refused check ends the chain, so no account is requested.
    EXPECT_EQ(h.http().lastWithTag("SIGNUP"), nullptr);
    EXPECT_FALSE(h.shown(kLoading));

    h.tap("PopUp/Panel/Box/CloseBtn");
    Form form;
    form.referral = "NOPE1234";
    submit(form);
    run.answer("FORM_VALIDATION", envelope("OK"));
    // A code unknown to the server still passes the device and goes out as typed; only the SIGNUP
    // answer refuses it.
    EXPECT_EQ(h.http().lastWithTag("SIGNUP")->field("refralCode"), "NOPE1234");
    run.answer("SIGNUP", envelope("FAILED", json::array(), "The referral code is not valid."));
    EXPECT_EQ(h.popup().title, "Error");
    EXPECT_EQ(h.popup().description, "The referral code is not valid.");
    EXPECT_FALSE(run.inLobby());
    EXPECT_EQ(h.text("CreateAccount/Canvas/RefralCode"), "NOPE1234") << "the form keeps its contents";
}

TEST_F(CreateAccountTest, NetworkErrorsShowAToastAndBringTheIndicatorDown) {
    submit(Form{});
    h.http().fail(*h.http().lastWithTag("FORM_VALIDATION"), "Connection refused");
    // run.answer runs a frame by itself but fail does not, so the test runs one to let the screen
    // react.
    h.frame();
    EXPECT_EQ(h.toasts(), (std::vector<std::string>{"response Connection refused"}));
    EXPECT_FALSE(h.shown(kLoading));

    // The form still holds its contents, so tapping again is enough, and it shows that a failed
    // request does not block the next.
    h.tap("CreateAccount/Canvas/CreateBtn");
    run.answer("FORM_VALIDATION", envelope("OK"));
    h.http().fail(*h.http().lastWithTag("SIGNUP"), "Operation timed out");
    h.frame();
    // The first toast is still in the list, so only the newest is compared.
    EXPECT_EQ(h.toasts().back(), "response Operation timed out");
    EXPECT_FALSE(h.shown(kLoading));
}

TEST_F(CreateAccountTest, AnAnswerWithoutAParentIdKeepsThePlayerHereWithTheIdStored) {
    submit(Form{});
    run.answer("FORM_VALIDATION", envelope("OK"));
    auto record = signUpRecord();
    // Everything else in the record stays valid, so the changed outcome is due to this one field.
    record.erase("parent_id");
    run.answer("SIGNUP", envelope("OK", json::array({record})));
    EXPECT_EQ(h.engine().activeScreen(), "CreateAccount");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "42");
    EXPECT_EQ(run.store().token(), "v1.42.1999999999.fresh") << "so the next start restores the player";
    // The id and token are stored although the user controller takes nothing over: a missing
    // parent_id stops the sign-in between those two steps.
    EXPECT_EQ(UserController::getInstance()->ConnectionId, "");
}

TEST_F(CreateAccountTest, LinksAndNavigation) {
    h.tap("CreateAccount/Canvas/TermsBtn");
    h.tap("CreateAccount/Canvas/PrivacyBtn");
    // Each address is the HelpSiteURL that AccountRun sets, followed by the page's name, in the
    // order of the taps.
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{"https://help.rummy.test/terms-of-use.php",
                                                                 "https://help.rummy.test/privacy-policy.php"}));
    h.tap("CreateAccount/Canvas/TermsToggle");
    EXPECT_TRUE(script().TermConditionSelected);
    EXPECT_TRUE(h.shown("CreateAccount/Canvas/TermsToggle/Tick"));
    h.tap("CreateAccount/Canvas/LoginBtn");
    EXPECT_EQ(h.engine().activeScreen(), "LoginScene");
}

}  // namespace
