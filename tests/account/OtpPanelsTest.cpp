/*
 * Tests the three forms that confirm a contact by a texted or mailed code: the profile's
 * verification panels, the sign-up dialog and the plain number check. They share one exchange, in
 * which an OTP request returns a record number and VERIFY_OTP sends that record back with the
 * typed code. The tests play the server through a scripted HTTP client and move virtual time
 * forward to pass the thirty-second resend wait, which normally starts at the server's answer and
 * not at the tap. Success in the first two is announced by a static event, which their fixtures
 * count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/MobileVerification.h"
#include "account/OTPDialogController.h"
#include "account/VerificationPanel.h"
#include "tests/account/ProfileTestSupport.h"

namespace {

using json = nlohmann::json;

// The data is an array holding just the record number, [17] for record 17.
json codeSent(int record) { return envelope("OK", json::array({record}), "OTP sent."); }

// True only when the node has a button that is interactable and also visible, so a hidden button
// counts as not accepting even if it is enabled.
bool accepts(Harness& h, const std::string& path) {
    const auto* button = h.node(path).button();
    return button && button->interactable && h.shown(path);
}

// The input field is used without a null check, so the path has to name a node that has one.
bool editable(Harness& h, const std::string& path) { return h.node(path).inputField()->interactable; }

// The profile's verification panels.
class VerificationPanelTest : public ::testing::Test {
protected:
    static std::string panel(const std::string& which) { return ProfileRun::at(which); }

    // Switches the panel on directly instead of through a button of the profile, then runs a frame
    // so it can set itself up. Change the user's fields before this call, since the panel fills
    // its number from them.
    void open(const std::string& which) {
        p.show();
        h.node(panel(which)).setActive(true);
        h.frame();
    }

    // Opens the mobile panel and lets the server send a code with this record.
    void sendMobileCode(int record = 17) {
        // Register has to be accepting at this point. If the tap sent nothing, answer() would
        // throw, or respond to an older OTP request.
        h.tap(mobile + "/Box/Register");
        run.answer("OTP", codeSent(record));
    }

    ProfileRun p;
    AccountRun& run = p.run;
    Harness& h = p.h;
    UserController* user = p.user;
    const std::string mobile = panel("MobileVerification");
    const std::string email = panel("EmailVerification");
    int done = 0;
    // Subscribed for as long as the fixture lives. The counter is declared before it, so it is
    // initialised before the handler can run and outlives the subscription.
    engine::Subscription counting = VerificationPanel::onVarificationDone.subscribe([this] { ++done; });
};

TEST_F(VerificationPanelTest, TheNumberIsLockedOnlyWhenTheAccountHasAUsableOne) {
    struct Case {
        std::string type, mobile, email, shown;
        bool editable;
    };
    // A ten-digit mobile number is shown and locked, while nine digits count as none and leave the
    // field empty for typing. For the email address the text "NULL" is treated like an empty one.
    for (const Case& c :
         {Case{"Mobile", "9876543210", "", "9876543210", false}, Case{"Mobile", "987654321", "", "", true},
          Case{"Mobile", "", "", "", true}, Case{"Email", "", "asha@example.in", "asha@example.in", false},
          Case{"Email", "", "NULL", "", true}, Case{"Email", "", "", "", true}}) {
        SCOPED_TRACE(c.type + "|" + c.mobile + "|" + c.email);
        user->Mobile = c.mobile;
        user->Email = c.email;
        const std::string which = c.type == "Email" ? email : mobile;
        open(c.type == "Email" ? "EmailVerification" : "MobileVerification");
        EXPECT_EQ(h.text(which + "/Box/MobileNumber"), c.shown);
        EXPECT_EQ(editable(h, which + "/Box/MobileNumber"), c.editable);
        EXPECT_TRUE(accepts(h, which + "/Box/Register"));
        EXPECT_FALSE(accepts(h, which + "/Box/Verify")) << "no code yet";
        EXPECT_FALSE(accepts(h, which + "/Box/Resend"));
        // Hidden again so that the next case switches the panel on afresh and it reads the changed
        // user.
        h.node(which).setActive(false);
    }
}

TEST_F(VerificationPanelTest, ACodeIsAskedForTheAccountAndVerifiedWithItsRecord) {
    // Five digits are not a usable number, so the field stays open and another number can be
    // typed.
    user->Mobile = "98765";
    open("MobileVerification");
    h.type(mobile + "/Box/MobileNumber", "9123456789");
    h.tap(mobile + "/Box/Register");
    const auto& ask = h.http().last();
    EXPECT_EQ(ask.fieldNames(), (std::vector<std::string>{"TAG", "type", "number", "user_id"}));
    EXPECT_EQ(ask.field("TAG"), "OTP");
    EXPECT_EQ(ask.field("type"), "Mobile");
    EXPECT_EQ(ask.field("number"), "9123456789");
    // The account's id goes along because this panel verifies a contact of an existing player.
    EXPECT_EQ(ask.field("user_id"), "42");
    EXPECT_EQ(h.text(mobile + "/Box/Message"), "") << "nothing says sent before the server did";

    run.answer("OTP", codeSent(17));
    EXPECT_EQ(h.text(mobile + "/Box/Message"), "We sent a code to 9123456789.");
    EXPECT_TRUE(accepts(h, mobile + "/Box/Verify"));
    h.type(mobile + "/Box/Otp", "482130");
    h.tap(mobile + "/Box/Verify");
    const auto& check = h.http().last();
    EXPECT_EQ(check.fieldNames(), (std::vector<std::string>{"TAG", "otp", "record"}));
    EXPECT_EQ(check.field("otp"), "482130");
    EXPECT_EQ(check.field("record"), "17");
    EXPECT_FALSE(accepts(h, mobile + "/Box/Verify")) << "locked while the check is in flight";
    // Tapped again on purpose: the count below has to stay at 1, so one code is never checked
    // twice at the same time.
    h.tap(mobile + "/Box/Verify");
    EXPECT_EQ(p.requests("VERIFY_OTP"), 1u);

    run.answer("VERIFY_OTP", envelope("OK", json::array(), "Your OTP is verified."));
    // The success reaches the profile through the event, and the profile then asks for USER_INFO
    // by itself.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.shown(mobile));
    EXPECT_EQ(p.requests("USER_INFO"), 1u) << "the profile refreshes the record";
    EXPECT_FALSE(h.popup().shown);
}

TEST_F(VerificationPanelTest, SendingStaysLockedUntilThirtySecondsAfterTheAnswerWithOneTimer) {
    open("MobileVerification");
    h.tap(mobile + "/Box/Register");
    EXPECT_FALSE(accepts(h, mobile + "/Box/Register")) << "locked from the tap";
    h.tap(mobile + "/Box/Register");
    h.advance(3);  // the server takes its time; the wait starts from its answer
    run.answer("OTP", codeSent(17));
    EXPECT_EQ(p.requests("OTP"), 1u);
    EXPECT_EQ(h.text(mobile + "/Box/Counter"), "You can resend OTP in 30 sec");

    // The wait began at the answer, 3 seconds after the tap. After 29.5 of 30 seconds half a
    // second is left, which the counter rounds up to 1.
    h.advance(29.5);
    EXPECT_FALSE(accepts(h, mobile + "/Box/Register"));
    EXPECT_FALSE(accepts(h, mobile + "/Box/Resend"));
    EXPECT_EQ(h.text(mobile + "/Box/Counter"), "You can resend OTP in 1 sec");
    // Both buttons are locked, so neither tap may send; the number of OTP requests stays at 1.
    h.tap(mobile + "/Box/Resend");
    h.tap(mobile + "/Box/Register");
    EXPECT_EQ(p.requests("OTP"), 1u);

    // Brings the total to 30.1 seconds since the answer, just past the end of the wait.
    h.advance(0.6);
    EXPECT_TRUE(accepts(h, mobile + "/Box/Register"));
    EXPECT_TRUE(accepts(h, mobile + "/Box/Resend"));
    EXPECT_EQ(h.text(mobile + "/Box/Counter"), "");

    // A resend replaces the record and starts the one wait again.
    h.tap(mobile + "/Box/Resend");
    run.answer("OTP", codeSent(18));
    // Only the new wait counts: 30 - 15 leaves 15 seconds. A leftover of the first timer would
    // disturb either the text or the lock.
    h.advance(15);
    EXPECT_FALSE(accepts(h, mobile + "/Box/Resend"));
    EXPECT_EQ(h.text(mobile + "/Box/Counter"), "You can resend OTP in 15 sec");
    h.type(mobile + "/Box/Otp", "111222");
    h.tap(mobile + "/Box/Verify");
    EXPECT_EQ(h.http().last().field("record"), "18") << "only the latest code counts";
}

TEST_F(VerificationPanelTest, ClosingAndReopeningDoesNotShortenTheWait) {
    open("MobileVerification");
    sendMobileCode();
    h.advance(10);
    h.tap(mobile + "/Box/CloseBtn");
    EXPECT_FALSE(h.shown(mobile));
    // The wait goes on while the panel is hidden: 10 seconds open and 5 closed leave 15 of the 30.
    h.advance(5);
    open("MobileVerification");
    EXPECT_FALSE(accepts(h, mobile + "/Box/Register"));
    EXPECT_EQ(h.text(mobile + "/Box/Counter"), "You can resend OTP in 15 sec");
    h.advance(15.1);
    EXPECT_TRUE(accepts(h, mobile + "/Box/Register"));

    // A code asked for and closed before the answer came counts its wait from the closing.
    h.tap(mobile + "/Box/Register");
    // No answer is ever given to this request. Closing has to start the wait itself, otherwise the
    // button would stay locked for good or closing would be a way around the wait.
    h.tap(mobile + "/Box/CloseBtn");
    open("MobileVerification");
    EXPECT_FALSE(accepts(h, mobile + "/Box/Register"));
    h.advance(30.1);
    EXPECT_TRUE(accepts(h, mobile + "/Box/Register"));
}

TEST_F(VerificationPanelTest, RefusedOrLostRequestsUnlockAtOnceAndSayWhatTheServerSaid) {
    open("EmailVerification");
    h.tap(email + "/Box/Register");
    EXPECT_EQ(h.http().last().field("type"), "Email");
    EXPECT_EQ(h.http().last().field("number"), "asha@example.in");
    // A refusal starts no wait, since no code went out. Register opens again at once, and Verify
    // stays locked because there is no record to check against.
    run.answer("OTP", envelope("FAILED", json::array(), "That address belongs to another account."));
    EXPECT_EQ(h.popup().title, "Error");
    EXPECT_EQ(h.popup().description, "That address belongs to another account.");
    EXPECT_TRUE(accepts(h, email + "/Box/Register"));
    EXPECT_FALSE(accepts(h, email + "/Box/Verify"));
    EXPECT_EQ(h.text(email + "/Box/Message"), "");

    run.dismissPopup();
    h.tap(email + "/Box/Register");
    // A body that is not JSON brings up a fixed message, unlike the lost connection further down,
    // which shows no popup. Both unlock the button.
    h.http().respondLast("Bad Gateway");
    h.frame();
    EXPECT_EQ(h.popup().description, "Some Error hase been occurred. Please try again");
    EXPECT_TRUE(accepts(h, email + "/Box/Register"));

    run.dismissPopup();
    h.tap(email + "/Box/Register");
    h.http().fail(h.http().last(), "no route to host");
    h.frame();
    EXPECT_FALSE(h.popup().shown);
    EXPECT_TRUE(accepts(h, email + "/Box/Register"));

    // An answer whose record is not a number ends there, with nothing shown.
    h.tap(email + "/Box/Register");
    // The envelope says OK but the record cannot be read as a number. Verification stays
    // impossible, and the player may ask for a new code without waiting.
    run.answer("OTP", envelope("OK", json::array({"seventeen"})));
    EXPECT_FALSE(h.popup().shown);
    EXPECT_FALSE(accepts(h, email + "/Box/Verify"));
    EXPECT_TRUE(accepts(h, email + "/Box/Register"));
}

TEST_F(VerificationPanelTest, AWrongCodeShowsTheMessageAndTheCodeMayBeTypedAgain) {
    open("MobileVerification");
    sendMobileCode();
    h.type(mobile + "/Box/Otp", "000000");
    h.tap(mobile + "/Box/Verify");
    run.answer("VERIFY_OTP", envelope("FAILED", json::array(), "The OTP is not correct."));
    EXPECT_EQ(h.popup().description, "The OTP is not correct.");
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(h.shown(mobile));
    EXPECT_TRUE(accepts(h, mobile + "/Box/Verify"));
    run.dismissPopup();
    // The box still holds the code and the panel still has its record, so a tap alone repeats the
    // check. A lost connection unlocks the button just as a wrong code does.
    h.tap(mobile + "/Box/Verify");
    h.http().fail(h.http().last(), "timed out");
    h.frame();
    EXPECT_TRUE(accepts(h, mobile + "/Box/Verify"));
}

// The sign-up screen's OTP dialog.
class OtpDialogTest : public ::testing::Test {
protected:
    const std::string kDialog = "CreateAccount/Canvas/OTPDialog";

    void SetUp() override {
        h.open("CreateAccount");
        // The pointer belongs to the opened screen and is valid only while that screen exists.
        dialog = h.node(kDialog).getComponent<OTPDialogController>();
        // The dialog takes the number from this text when it is shown, so it has to be set before
        // show(). Here it replaces filling in the whole sign-up form.
        dialog->Mobile->text()->text = "9876543210";
    }
    // Switching the dialog on is what sends a code, so each call of this costs one OTP request.
    void show() {
        h.node(kDialog).setActive(true);
        h.frame();
    }
    std::string at(const std::string& part) const { return kDialog + "/Box/" + part; }

    AccountRun run;
    Harness& h = run.h;
    OTPDialogController* dialog = nullptr;
    int verified = 0;
    engine::Subscription counting = OTPDialogController::onVerifyOTP.subscribe([this] { ++verified; });
};

TEST_F(OtpDialogTest, ShowingItSendsACodeAndTheCountdownRunsFromTheAnswer) {
    show();
    const auto& ask = h.http().last();
    // The number travels in the field "email" whatever its type, and there is no user id because
    // the account does not exist yet.
    EXPECT_EQ(ask.fieldNames(), (std::vector<std::string>{"TAG", "type", "email", "game"}));
    EXPECT_EQ(ask.field("type"), "Mobile");
    EXPECT_EQ(ask.field("email"), "9876543210");
    EXPECT_EQ(ask.field("game"), "Zentoria Rummy");
    EXPECT_FALSE(h.shown(at("Resendbtn")));
    EXPECT_FALSE(accepts(h, at("Verify")));
    // Time passes with the request unanswered, and the countdown must not have begun.
    h.advance(2);
    EXPECT_EQ(h.text(at("Counter")), "") << "no wait before a code went out";

    run.answer("OTP", codeSent(5));
    EXPECT_TRUE(accepts(h, at("Verify")));
    // Entry 0 is taken at the answer and entry n after n seconds, 31 in all, so entry 12 has to
    // read 30 - 12 = 18.
    std::vector<std::string> counts{h.text(at("Counter"))};
    for (int second = 0; second < 30; ++second) {
        h.advance(1);
        counts.push_back(h.text(at("Counter")));
        // The last step, with second at 29, completes the 30 seconds and brings the resend button,
        // so it is left out of this check.
        if (second < 29) {
            EXPECT_FALSE(h.shown(at("Resendbtn"))) << second;
        }
    }
    EXPECT_EQ(counts.front(), "You can resend OTP in 30 sec");
    EXPECT_EQ(counts[12], "You can resend OTP in 18 sec");
    EXPECT_EQ(counts.back(), "You can resend OTP in 0 sec");
    EXPECT_TRUE(h.shown(at("Resendbtn")));
    // Time past the end must not take the counter below 0.
    h.advance(5);
    EXPECT_EQ(h.text(at("Counter")), "You can resend OTP in 0 sec") << "the countdown has ended";
    // The first code is sent without a message; only a resend reports that it was sent.
    EXPECT_EQ(h.text(at("Message")), "");
}

TEST_F(OtpDialogTest, AResendSaysSentOnlyOnceTheServerSentIt) {
    show();
    run.answer("OTP", codeSent(5));
    h.advance(30.5);
    h.tap(at("Resendbtn"));
    // The button disappears at the tap, before the server has answered, so a second resend cannot
    // be started meanwhile.
    EXPECT_FALSE(h.shown(at("Resendbtn")));
    EXPECT_EQ(h.text(at("Message")), "") << "not before the answer";
    EXPECT_EQ(h.http().calls().size(), 2u);

    run.answer("OTP", envelope("FAILED", json::array(), "Too many codes. Try later."));
    EXPECT_EQ(h.text(at("Message")), "");
    EXPECT_EQ(h.popup().description, "Too many codes. Try later.");
    EXPECT_TRUE(h.shown(at("Resendbtn"))) << "nothing to wait for after a refusal";

    run.dismissPopup();
    h.tap(at("Resendbtn"));
    run.answer("OTP", codeSent(6));
    EXPECT_EQ(h.text(at("Message")), "OTP send successfully to your Email Id");
    // The new record replaces 5, so a later check refers to the code that was sent last.
    EXPECT_EQ(dialog->recordID, 6);
    EXPECT_FALSE(h.shown(at("Resendbtn")));
    EXPECT_EQ(h.text(at("Counter")), "You can resend OTP in 30 sec");
}

TEST_F(OtpDialogTest, ACodeOfSixCharactersIsValidAndFiveIsNot) {
    show();
    run.answer("OTP", codeSent(5));
    struct Case {
        std::string typed, feedback;
        bool valid;
    };
    // Only the lower bound is tested: 5 characters and an empty box are refused, 6 pass, and so do
    // 7.
    for (const Case& c : {Case{"48213", "invalid otp", false}, Case{"482130", "", true}, Case{"", "invalid otp", false},
                          Case{"4821301", "", true}}) {
        SCOPED_TRACE(c.typed);
        h.type(at("otpbox"), c.typed);
        // GetOTP() returns whether the typed code is long enough and also writes the feedback
        // text, so it has to run before that text is read.
        EXPECT_EQ(dialog->GetOTP(), c.valid);
        EXPECT_EQ(h.text(at("otpvalidationtext")), c.feedback);
    }
    h.type(at("otpbox"), "48213");
    h.tap(at("Verify"));
    // The one call is the OTP request made when the dialog was shown.
    EXPECT_EQ(h.http().calls().size(), 1u) << "a code too short is not sent";
}

TEST_F(OtpDialogTest, AVerifiedCodeRaisesTheEventOnceAndTheSignUpGoesOut) {
    show();
    run.answer("OTP", codeSent(5));
    h.type(at("otpbox"), "482130");
    h.tap(at("Verify"));
    const auto& check = h.http().last();
    EXPECT_EQ(check.field("TAG"), "VERIFY_OTP");
    EXPECT_EQ(check.field("otp"), "482130");
    EXPECT_EQ(check.field("record"), "5");
    // The second tap falls into the running check. The two calls counted are the OTP request and
    // the first VERIFY_OTP.
    h.tap(at("Verify"));
    EXPECT_EQ(h.http().calls().size(), 2u) << "locked while the check is in flight";

    run.answer("VERIFY_OTP", envelope("FAILED", json::array(), "The OTP is not correct."));
    EXPECT_EQ(verified, 0);
    EXPECT_EQ(h.popup().description, "The OTP is not correct.");
    EXPECT_TRUE(accepts(h, at("Verify")));

    run.dismissPopup();
    // The refused code is still in the box, so this sends the same check again and only the answer
    // differs.
    h.tap(at("Verify"));
    run.answer("VERIFY_OTP", envelope("OK", json::array(), "Your OTP is verified."));
    EXPECT_EQ(verified, 1);
    // The dialog closes itself on success, and the event makes the sign-up screen send SIGNUP
    // without another tap.
    EXPECT_FALSE(h.shown(kDialog));
    EXPECT_EQ(h.http().last().field("TAG"), "SIGNUP") << "the sign-up screen creates the account";
}

TEST_F(OtpDialogTest, HidingTheDialogStopsItsCountdownAndEachShowingSendsAgain) {
    show();
    run.answer("OTP", codeSent(5));
    // Four characters are left in the box to show later that reopening clears it.
    h.type(at("otpbox"), "4821");
    h.advance(3);
    h.tap(at("CloseBtn"));
    EXPECT_FALSE(h.shown(kDialog));
    const std::string frozen = h.text(at("Counter"));
    // 40 seconds exceed the full wait, so a countdown that ran on would have changed the text and
    // switched on the resend button. In contrast, the profile's panels keep counting while hidden.
    h.advance(40);
    EXPECT_EQ(h.text(at("Counter")), frozen);
    // Uses activeSelf() because the parent is hidden: shown() would be false whatever the button's
    // own state.
    EXPECT_FALSE(h.node(at("Resendbtn")).activeSelf());

    show();
    EXPECT_EQ(h.text(at("otpbox")), "");
    // Reopening asks for a new code at once, although the first wait had 27 seconds left.
    EXPECT_EQ(h.http().calls().size(), 2u);
    EXPECT_FALSE(accepts(h, at("Verify"))) << "the new code is not there yet";
}

// The plain number check.
class MobileCheckTest : public ::testing::Test {
protected:
    // Set the user's mobile number before calling this, as the panel decides from it whether its
    // field is locked.
    void open() {
        p.show();
        h.node(kPanel).setActive(true);
        h.frame();
    }
    const std::string kPanel = ProfileRun::at("MobileCheckPanel");
    ProfileRun p;
    AccountRun& run = p.run;
    Harness& h = p.h;
};

TEST_F(MobileCheckTest, SendsTheNumberWithoutTheAccountAndVerifiesWithTheLatestRecord) {
    // Without a known number the field can be edited, which the typing further down needs.
    p.user->Mobile = "";
    open();
    EXPECT_TRUE(editable(h, kPanel + "/Box/MobileNumber"));
    h.type(kPanel + "/Box/Otp", "123456");
    // This check is not locked before a code was sent, unlike in the other two forms, so the
    // request really goes out.
    h.tap(kPanel + "/Box/Verify");
    EXPECT_EQ(h.http().last().field("record"), "0") << "before any code the record is 0";
    run.answer("VERIFY_OTP", envelope("FAILED", json::array(), "No such OTP."));
    EXPECT_EQ(h.popup().description, "No such OTP.");

    run.dismissPopup();
    h.type(kPanel + "/Box/MobileNumber", "9123456789");
    h.tap(kPanel + "/Box/Register");
    // No user_id is sent, so the server is not told which account the number belongs to.
    EXPECT_EQ(h.http().last().fieldNames(), (std::vector<std::string>{"TAG", "type", "number"}));
    EXPECT_EQ(h.http().last().field("number"), "9123456789");
    // Tapped while the first request is unanswered; the count has to stay at 1.
    h.tap(kPanel + "/Box/Register");
    EXPECT_EQ(p.requests("OTP"), 1u);
    run.answer("OTP", codeSent(44));
    h.advance(29);
    EXPECT_FALSE(accepts(h, kPanel + "/Box/Register"));
    // 29 and 1.1 seconds add up to 30.1 since the answer, just past the wait.
    h.advance(1.1);
    EXPECT_TRUE(accepts(h, kPanel + "/Box/Register"));
    // The box still holds 123456 from the first attempt; only the record has changed, from 0 to
    // 44.
    h.tap(kPanel + "/Box/Verify");
    EXPECT_EQ(h.http().last().field("record"), "44");
    run.answer("VERIFY_OTP", envelope("OK"));
    EXPECT_TRUE(h.shown(kPanel)) << "a verified number changes nothing more";
}

TEST_F(MobileCheckTest, AKnownNumberIsLockedAndARefusalUnlocksAtOnce) {
    open();
    EXPECT_EQ(h.text(kPanel + "/Box/MobileNumber"), "9876543210");
    EXPECT_FALSE(editable(h, kPanel + "/Box/MobileNumber"));
    // The number comes from the user record here, so the request can be sent without typing
    // anything.
    h.tap(kPanel + "/Box/Register");
    run.answer("OTP", envelope("FAILED", json::array(), "Try later."));
    EXPECT_EQ(h.popup().description, "Try later.");
    // No time has been advanced since the refusal, so the button opens without a wait.
    EXPECT_TRUE(accepts(h, kPanel + "/Box/Register"));
}

}  // namespace
