/*
 * Drives the profile panel and its forms by taps and typing, then checks the texts shown, the
 * requests sent and the user record. ProfileRun supplies a hidden panel and the signed-in player
 * "42", new for each test, so request counts start from zero. Requests stay open until a test
 * answers or fails them, which lets it look at the state in between. The panel has to be shown
 * before its buttons are tapped; the derived fixtures do that in SetUp and, for the password and
 * personal details, open the form as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/AccountPanel.h"
#include "account/PersonalProfile.h"
#include "account/PrefKeys.h"
#include "account/UserProfile.h"
#include "account/VerificationPanel.h"
#include "account/WebSettings.h"
#include "link/GameController.h"
#include "link/GameDelegate.h"
#include "tests/account/ProfileTestSupport.h"

namespace {

using json = nlohmann::json;

// Tells whether a player could press the button now: it must be enabled and also visible. A node
// without a button gives false, since && stops before the pointer is used.
bool accepts(Harness& h, const std::string& path) {
    const auto* button = h.node(path).button();
    return button && button->interactable && h.shown(path);
}

class ProfileTest : public ::testing::Test {
protected:
    static std::string at(const std::string& relative) { return ProfileRun::at(relative); }

    // Stays first: the members below are initialised from it, and members are built in the order
    // they are declared.
    ProfileRun p;
    AccountRun& run = p.run;
    Harness& h = p.h;
    UserController* user = p.user;
};

TEST_F(ProfileTest, ShowsTheRecordAndTheRightButtonForEachDetail) {
    struct Case {
        std::string mobile;
        bool mobileVerified;
        std::string email;
        bool emailVerified;
        std::string mobileCaption, emailCaption;  // empty: the verified mark instead
    };
    // Nine digits, as in 987654321, still count as no number and offer ADD, like an empty one; ten
    // unverified digits offer VERIFY. For the email only an empty text offers ADD, so the text
    // NULL gets VERIFY. A verified detail shows the mark and no button.
    for (const Case& c : {Case{"987654321", false, "", false, "ADD", "ADD"},
                          Case{"9876543210", false, "NULL", false, "VERIFY", "VERIFY"},
                          Case{"9876543210", true, "asha@example.in", false, "", "VERIFY"},
                          Case{"", false, "asha@example.in", true, "ADD", ""}}) {
        SCOPED_TRACE(c.mobile + "|" + c.email);
        user->Mobile = c.mobile;
        user->MobileVerified = c.mobileVerified;
        user->Email = c.email;
        user->EmailVerified = c.emailVerified;
        // The record is changed first because the panel reads it when it is shown.
        p.show();
        // The values are drawn with a leading space, so an empty email is expected as " ".
        EXPECT_EQ(h.text(at("Box/NameRow/Value")), " Asha Rao");
        EXPECT_EQ(h.text(at("Box/EmailRow/Value")), " " + c.email);
        EXPECT_EQ(h.text(at("Box/MobileRow/Value")), " " + c.mobile);
        EXPECT_EQ(h.text(at("Box/PasswordRow/Value")), "********* ");
        EXPECT_EQ(h.shown(at("Box/MobileRow/VerifyBtn")), !c.mobileCaption.empty());
        EXPECT_EQ(h.shown(at("Box/MobileRow/VerifiedMobile")), c.mobileCaption.empty());
        if (!c.mobileCaption.empty()) {
            EXPECT_EQ(h.text(at("Box/MobileRow/VerifyBtn")), c.mobileCaption);
        }
        EXPECT_EQ(h.shown(at("Box/EmailRow/EmailVerifiedBtn")), !c.emailCaption.empty());
        EXPECT_EQ(h.shown(at("Box/EmailRow/VerifiedEmail")), c.emailCaption.empty());
        if (!c.emailCaption.empty()) {
            EXPECT_EQ(h.text(at("Box/EmailRow/EmailVerifiedBtn")), c.emailCaption);
        }
        // Hidden again so that the next p.show() really activates the panel and makes it read the
        // new record.
        h.node(ProfileRun::kPanel).setActive(false);
    }
}

TEST_F(ProfileTest, ARefreshRedrawsThePanelWhileItIsShown) {
    p.show();
    user->Name = "Asha R.";
    user->MobileVerified = true;
    // Raised directly, with no request behind it. The texts are read without a frame in between,
    // so the redraw has to happen within this call.
    GameDelegate::refreshDone();
    EXPECT_EQ(h.text(at("Box/NameRow/Value")), " Asha R.");
    EXPECT_TRUE(h.shown(at("Box/MobileRow/VerifiedMobile")));

    h.tap(at("Box/CloseBtn"));
    EXPECT_FALSE(h.shown(ProfileRun::kPanel));
    // The text of a hidden node can still be read, so finding the old name below proves that the
    // event did not redraw it.
    user->Name = "Someone Else";
    GameDelegate::refreshDone();
    EXPECT_EQ(h.text(at("Box/NameRow/Value")), " Asha R.") << "a hidden panel does not listen";
}

TEST_F(ProfileTest, EachButtonOpensItsFormOverThePanel) {
    p.show();
    struct Case {
        std::string button, form;
    };
    // The two verification buttons are there only because the fixture leaves the mobile and the
    // email unverified; a verified detail would show its mark instead.
    for (const Case& c :
         {Case{"Box/NameRow/ChangeBtn", "ChangeNamePanel"}, Case{"Box/PasswordRow/ChangeBtn", "ChangePasswordPanel"},
          Case{"Box/MobileRow/VerifyBtn", "MobileVerification"},
          Case{"Box/EmailRow/EmailVerifiedBtn", "EmailVerification"}, Case{"Box/Side/WalletBtn", "AccountPanel"},
          Case{"Box/Side/PersonalBtn", "PersonalProfile"}}) {
        SCOPED_TRACE(c.button);
        h.tap(at(c.button));
        EXPECT_TRUE(h.shown(at(c.form)));
        // Later siblings are drawn over earlier ones, so the open form has to be the last child:
        // with 9 children its index is 8. Opening a form therefore moves it to the end, whatever
        // was opened before.
        EXPECT_EQ(h.node(at(c.form)).siblingIndex(), static_cast<int>(h.node(ProfileRun::kPanel).childCount()) - 1)
            << "on top of the others";
        h.tap(at(c.form + "/Box/CloseBtn"));
        EXPECT_FALSE(h.shown(at(c.form)));
    }
}

TEST_F(ProfileTest, AVerifiedNumberRefreshesTheRecordAndClosesBothVerifications) {
    p.show();
    // Both forms are opened by hand, which the buttons would not do together, to show that one
    // event closes the two of them.
    h.node(at("EmailVerification")).setActive(true);
    h.node(at("MobileVerification")).setActive(true);
    VerificationPanel::onVarificationDone.raise();
    EXPECT_FALSE(h.shown(at("EmailVerification")));
    EXPECT_FALSE(h.shown(at("MobileVerification")));
    // One event gives one refresh, although two forms were open.
    ASSERT_EQ(p.requests("USER_INFO"), 1u);
    EXPECT_EQ(h.http().last().field("id"), "42");
    auto record = fullUserRecord();
    // The verified mark follows the server's flag, a text "1", and not the event itself; it
    // appears only once this record has arrived.
    record["email_v"] = "1";
    run.answer("USER_INFO", envelope("OK", json::array({record})));
    EXPECT_TRUE(h.shown(at("Box/EmailRow/VerifiedEmail")));
}

TEST_F(ProfileTest, ChangingTheNameChecksItSendsItAndRefreshesOnSuccess) {
    p.show();
    h.tap(at("Box/NameRow/ChangeBtn"));
    const std::string form = at("ChangeNamePanel/Box/");
    EXPECT_EQ(h.text(form + "NickName"), "Asha Rao") << "the form starts from the name";
    h.type(form + "NickName", "");
    h.tap(form + "SaveBtn");
    EXPECT_EQ(h.popup().title, "Error");
    EXPECT_EQ(h.popup().description, "Enter Nick Name.");
    // The empty name is stopped on the device, before a request is made.
    EXPECT_TRUE(h.http().calls().empty());

    run.dismissPopup();
    h.type(form + "NickName", "Ace of Spades");
    h.tap(form + "SaveBtn");
    // The second tap comes while the first request is still unanswered and must not send another.
    h.tap(form + "SaveBtn");
    ASSERT_EQ(p.requests("CHANGE_NICK_NAME"), 1u) << "one request at a time";
    EXPECT_EQ(h.http().last().fieldNames(), (std::vector<std::string>{"TAG", "user_id", "nick_name"}));
    EXPECT_EQ(h.http().last().field("user_id"), "42");
    EXPECT_EQ(h.http().last().field("nick_name"), "Ace of Spades");
    run.answer("CHANGE_NICK_NAME", envelope("OK", json::array(), "Your name has been changed."));
    EXPECT_FALSE(h.shown(at("ChangeNamePanel")));
    EXPECT_EQ(h.popup().title, "Message");
    EXPECT_EQ(h.popup().description, "Your name has been changed.");
    // Success asks for the whole record again instead of trusting the typed name.
    EXPECT_EQ(p.requests("USER_INFO"), 1u);

    run.dismissPopup();
    h.tap(at("Box/NameRow/ChangeBtn"));
    // Nothing needs typing: the refresh was never answered, so the form starts from the old name,
    // which is not empty.
    h.tap(form + "SaveBtn");
    run.answer("CHANGE_NICK_NAME", envelope("FAILED", json::array(), "That name is taken."));
    EXPECT_FALSE(h.shown(at("ChangeNamePanel")));
    EXPECT_EQ(h.popup().title, "Error");
    EXPECT_EQ(h.popup().description, "That name is taken.");
    // The count covers the whole test, so a total still at 1 means that the refusal asked for no
    // refresh. The form closes on a refusal as it does on success.
    EXPECT_EQ(p.requests("USER_INFO"), 1u);

    // A lost answer leaves the form open to try again.
    run.dismissPopup();
    h.tap(at("Box/NameRow/ChangeBtn"));
    h.tap(form + "SaveBtn");
    // Fails the request without any answer from the server. The form has to stay open, and Save
    // has to work again, so the guard against a second request must be released here too.
    h.http().fail(h.http().last(), "timed out");
    h.frame();
    EXPECT_TRUE(h.shown(at("ChangeNamePanel")));
    EXPECT_TRUE(accepts(h, form + "SaveBtn"));
}

// Starts each test with the password form open. The path in form is set when the fixture is
// constructed, before SetUp runs.
class ChangePasswordTest : public ProfileTest {
protected:
    void SetUp() override {
        p.show();
        h.tap(at("Box/PasswordRow/ChangeBtn"));
    }
    // Fills the three inputs and taps Save. The popup of an earlier case is dismissed first, so
    // that the text checked afterwards belongs to this attempt.
    void fill(const std::string& old, const std::string& secret, const std::string& confirmation) {
        run.dismissPopup();
        h.type(form + "OldPassword", old);
        h.type(form + "Password", secret);
        h.type(form + "ConfirmPassword", confirmation);
        h.tap(form + "SaveBtn");
    }
    const std::string form = at("ChangePasswordPanel/Box/");
};

TEST_F(ChangePasswordTest, TheFormIsCheckedInOrderOldPasswordFirst) {
    struct Case {
        std::string old, secret, confirmation, text;
    };
    // Only the first fault is reported. With all three empty the old password is asked for, and
    // with "old-1" and "new-1" the missing confirmation is named before the two are compared.
    for (const Case& c : {Case{"", "", "", "Enter Old Password."}, Case{"", "new-1", "new-1", "Enter Old Password."},
                          Case{"old-1", "", "", "Enter Password."}, Case{"old-1", "", "new-1", "Enter Password."},
                          Case{"old-1", "new-1", "", "Enter Confirm Password."},
                          Case{"old-1", "new-1", "new-2", "Confirm Password does not match."}}) {
        SCOPED_TRACE(c.old + "|" + c.secret + "|" + c.confirmation);
        fill(c.old, c.secret, c.confirmation);
        EXPECT_EQ(h.popup().title, "Error");
        EXPECT_EQ(h.popup().description, c.text);
        EXPECT_TRUE(h.shown(at("ChangePasswordPanel")));
    }
    // Checked once after the loop: none of the six cases may have sent anything.
    EXPECT_TRUE(h.http().calls().empty());
}

TEST_F(ChangePasswordTest, SendsTheOldPasswordAndRefreshesOnSuccess) {
    fill("old-secret", "new-secret", "new-secret");
    // fill() has already tapped Save, so this is a second tap during the open request and the
    // count must stay at 1.
    h.tap(form + "SaveBtn");
    ASSERT_EQ(p.requests("CHANGE_PASSWORD"), 1u);
    // Read before the answer is given, because success sends USER_INFO and that becomes the last
    // call.
    const auto& call = h.http().last();
    EXPECT_EQ(call.fieldNames(), (std::vector<std::string>{"TAG", "user_id", "password", "old_password"}));
    EXPECT_EQ(call.field("user_id"), "42");
    EXPECT_EQ(call.field("password"), "new-secret");
    EXPECT_EQ(call.field("old_password"), "old-secret");
    run.answer("CHANGE_PASSWORD", envelope("OK", json::array(), "Your password has been changed."));
    EXPECT_EQ(h.popup().title, "Message");
    EXPECT_EQ(h.popup().description, "Your password has been changed.");
    EXPECT_FALSE(h.shown(at("ChangePasswordPanel")));
    EXPECT_EQ(p.requests("USER_INFO"), 1u);
    // The passwords travel in the request, but neither may be written to the log.
    EXPECT_FALSE(h.log().contains("new-secret"));
    EXPECT_FALSE(h.log().contains("old-secret"));

    run.dismissPopup();
    h.tap(at("Box/PasswordRow/ChangeBtn"));
    // The panel is opened again after a successful change, and all three inputs have to be empty.
    for (const char* input : {"OldPassword", "Password", "ConfirmPassword"})
        EXPECT_EQ(h.text(form + input), "") << "no password stays in the form: " << input;
}

TEST_F(ChangePasswordTest, AWrongOldPasswordIsSaidAndNothingIsRefreshed) {
    fill("not-it", "new-secret", "new-secret");
    run.answer("CHANGE_PASSWORD", envelope("FAILED", json::array(), "Your old password is not correct."));
    EXPECT_EQ(h.popup().title, "Error");
    EXPECT_EQ(h.popup().description, "Your old password is not correct.");
    EXPECT_FALSE(h.shown(at("ChangePasswordPanel")));
    // A refused password closes the form like a successful one, but the record has not changed, so
    // it is not fetched again.
    EXPECT_EQ(p.requests("USER_INFO"), 0u);
}

TEST_F(ProfileTest, TheWalletTotalsAreWrittenToOneDecimalEachTimeTheyAreShown) {
    struct Case {
        float coin, deposit;
        std::string deposited, withdrawable, total;
    };
    // The withdrawable sum is the coins less the deposit, never below zero: 150.5 - 100.25 = 50.25
    // is shown as 50.2, and 40 - 100 gives 0. Both 100.25 and 50.25 are exact in binary, so the
    // tie rounds to the even digit 2. A whole number loses its decimal, so 1000 stays 1000.
    for (const Case& c :
         {Case{150.5f, 100.25f, " 100.2", " 50.2", " 150.5"}, Case{1500, 1000, " 1000", " 500", " 1500"},
          Case{100000, 0, " 0", " 100000", " 100000"}, Case{40, 100, " 100", " 0", " 40"}}) {
        SCOPED_TRACE(c.total);
        user->Coin = c.coin;
        user->Deposite = c.deposit;
        p.show();
        // The record changes between the cases, so the totals have to be worked out again on each
        // opening and not just the first.
        h.tap(at("Box/Side/WalletBtn"));
        EXPECT_EQ(h.text(at("AccountPanel/Box/DepositRow/Deposit")), c.deposited);
        EXPECT_EQ(h.text(at("AccountPanel/Box/WithdrawRow/Withdraw")), c.withdrawable);
        EXPECT_EQ(h.text(at("AccountPanel/Box/TotalRow/Total")), c.total);
        h.tap(at("AccountPanel/Box/CloseBtn"));
        h.node(ProfileRun::kPanel).setActive(false);
    }
}

// Opens the personal details for each test. The component pointer is null until SetUp has found it
// on the panel.
class PersonalProfileTest : public ProfileTest {
protected:
    void SetUp() override {
        p.show();
        h.tap(at("Box/Side/PersonalBtn"));
        details = h.node(at("PersonalProfile")).getComponent<PersonalProfile>();
    }
    const std::string box = at("PersonalProfile/Box/");
    PersonalProfile* details = nullptr;
};

TEST_F(PersonalProfileTest, EditingKeepsTheDetailsOnTheDeviceUntilTheNextRefresh) {
    EXPECT_EQ(h.text(box + "FullName"), "Asha Rao");
    EXPECT_EQ(h.text(box + "State"), "Kerala");
    // The inputs and Save belong to the edit mode and stay hidden until EditBtn is tapped; the
    // same names are checked again afterwards.
    for (const char* hidden : {"Save", "InputName", "InputDob", "Inputgender", "Inputaddress", "Avatar/avtarchange"})
        EXPECT_FALSE(h.shown(box + hidden)) << hidden;

    h.tap(box + "EditBtn");
    for (const char* input : {"Save", "InputName", "InputDob", "Inputgender", "Inputaddress", "Avatar/avtarchange"})
        EXPECT_TRUE(h.shown(box + input)) << input;
    EXPECT_FALSE(h.shown(box + "FullName"));
    EXPECT_FALSE(h.shown(box + "State"));
    EXPECT_EQ(h.text(box + "InputName"), "Asha Rao");
    h.type(box + "InputName", "Asha K. Rao");
    h.type(box + "InputDob", "12/04/1994");
    // The text of Inputaddress ends up in the State of the record, as the checks after Save show.
    h.type(box + "Inputaddress", "Karnataka");
    h.tap(box + "Inputgender/Female");
    // The gender is written to the record by the tap itself, before Save.
    EXPECT_EQ(user->GENDER, "Female");
    h.tap(box + "Save");

    EXPECT_TRUE(h.shown(box + "FullName"));
    EXPECT_FALSE(h.shown(box + "InputName"));
    EXPECT_EQ(h.text(box + "FullName"), "Asha K. Rao");
    EXPECT_EQ(h.text(box + "State"), "Karnataka");
    EXPECT_EQ(h.text(box + "Dob"), "12/04/1994");
    EXPECT_EQ(h.text(box + "Gender"), "Female");
    EXPECT_EQ(user->RealName, "Asha K. Rao");
    EXPECT_EQ(user->DOB, "12/04/1994");
    EXPECT_EQ(user->State, "Karnataka");
    EXPECT_TRUE(h.http().calls().empty()) << "nothing is sent";

    // The edits live only in the local record, so the server's answer writes over them: the name
    // goes from "Asha K. Rao" back to "Asha Rao".
    user->Refresh();
    run.answer("USER_INFO", envelope("OK", json::array({fullUserRecord()})));
    EXPECT_EQ(user->RealName, "Asha Rao") << "the server's name comes back with the refresh";
}

TEST_F(PersonalProfileTest, TheUserNameAndMobileEntriesCheckWhatWasTyped) {
    h.tap(box + "MobileEntryPencil");
    EXPECT_TRUE(h.shown(box + "MobileEntry"));
    EXPECT_FALSE(h.shown(box + "Mobile"));
    struct Case {
        std::string typed;
        bool valid;
    };
    // A number needs exactly ten digits, so nine, eleven and none are refused. The good one has to
    // come last, because it closes the entry that the other cases type into.
    for (const Case& c :
         {Case{"987654321", false}, Case{"98765432101", false}, Case{"", false}, Case{"9123456789", true}}) {
        SCOPED_TRACE(c.typed);
        h.type(box + "MobileEntry", c.typed);
        h.tap(box + "MobileEntrySave");
        EXPECT_EQ(h.shown(box + "ErrorMsg"), !c.valid);
        EXPECT_EQ(h.shown(box + "MobileEntry"), !c.valid) << "a good number closes the entry";
    }
    EXPECT_EQ(h.text(box + "Mobile"), "9123456789");
    EXPECT_TRUE(details->isMobileChange);

    h.tap(box + "UserNameEntryPencil");
    h.type(box + "UserNameEntry", "");
    // Called directly to check its result as well as the message it leaves.
    EXPECT_FALSE(details->ValidateUserName());
    EXPECT_EQ(h.text(box + "ErrorMsg"), "Please enter your name?");
    h.type(box + "UserNameEntry", "ace");
    h.tap(box + "UserNameEntrySave");
    EXPECT_EQ(h.text(box + "Name"), "ace");
    EXPECT_TRUE(details->isNameChange);

    // Showing the panel again starts it clean.
    h.tap(box + "UserNameEntryPencil");
    // Left unsaved on purpose, to show that closing the panel drops typed text.
    h.type(box + "UserNameEntry", "half typed");
    h.tap(box + "CloseBtn");
    h.tap(at("Box/Side/PersonalBtn"));
    EXPECT_FALSE(h.shown(box + "UserNameEntry"));
    EXPECT_EQ(h.text(box + "UserNameEntry"), "");
    EXPECT_FALSE(h.shown(box + "ErrorMsg"));
    // Both changes above had set their flag, so these have to be cleared when the panel is shown
    // again.
    EXPECT_FALSE(details->isNameChange || details->isMobileChange || details->isGenderChange);
    // The saved "ace" was held by the panel alone; on reopening the name is read from the user
    // record again.
    EXPECT_EQ(h.text(box + "Name"), "Asha Rao");
    EXPECT_TRUE(h.shown(box + "Name"));
    EXPECT_FALSE(h.shown(box + "UserNameEntrySave"));

    // Closes the panel in the middle of an edit, without Save; it must come back in its reading
    // state.
    h.tap(box + "EditBtn");
    h.tap(box + "CloseBtn");
    h.tap(at("Box/Side/PersonalBtn"));
    EXPECT_TRUE(h.shown(box + "FullName")) << "an edit left open is given up";
    EXPECT_FALSE(h.shown(box + "InputName"));
}

class CoinPanelTest : public ProfileTest {
protected:
    void SetUp() override {
        // Each test gets a known payment address, against which the opened link is compared letter
        // by letter.
        h.engine().service<WebSettings>().PaymentURL = "https://pay.rummy.test/app_payment.php";
        p.show();
    }
    // Acts as if the player came back to the app, and runs the frame in which the panel can react.
    void focus() {
        h.engine().applicationFocus(true);
        h.frame();
    }
    // Goes through one whole purchase attempt, starting with the dismissal of the last popup so
    // that each refusal is checked on its own.
    void buy(const std::string& amount) {
        run.dismissPopup();
        h.tap(at("Box/Side/AddCashBtn"));
        h.type(at("Box/Side/PopUp/coin"), amount);
        h.tap(at("Box/Side/PopUp/Proceed"));
    }
    // The amounts are texts, as the server sends them. The password is in the record so that a
    // test can check that it is not stored.
    json coinRecord() const {
        return {{"id", "42"},        {"name", "Asha Rao"}, {"username", "42"}, {"email", "asha@example.in"},
                {"coin", "1520.50"}, {"image", "a.png"},   {"password", "x"}};
    }
};

TEST_F(CoinPanelTest, RegainingFocusRefreshesTheStoredPlayerOnlyWhenOnline) {
    EXPECT_EQ(h.text(at("Box/Side/Purse/coinText")), "150.5");
    h.platform().reachability = engine::Reachability::NotReachable;
    focus();
    // Offline, regaining focus sends nothing. It also shows that opening the panel does not send
    // GET_COIN by itself.
    EXPECT_EQ(p.requests("GET_COIN"), 0u);

    // A mobile data connection counts as online.
    h.platform().reachability = engine::Reachability::ViaCarrierDataNetwork;
    focus();
    ASSERT_EQ(p.requests("GET_COIN"), 1u);
    EXPECT_EQ(h.http().last().fieldNames(), (std::vector<std::string>{"TAG", "username"}));
    // The name sent comes from the stored preferences and not from the user record, so it is empty
    // the first time and "42" after the first answer.
    EXPECT_EQ(h.http().last().field("username"), "") << "nothing stored it yet";
    run.answer("GET_COIN", envelope("OK", json::array({coinRecord()})));
    // The username is stored under the name key, while the record's own name goes to real_name.
    EXPECT_EQ(h.prefs().GetString(PrefKeys::name), "42");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::real_name), "Asha Rao");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::email), "asha@example.in");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::coin), "1520.50");
    EXPECT_FLOAT_EQ(Pellora::GameController::coin, 1520.5f);
    // The purse now shows the server's text as it came, with both decimals, while the number kept
    // beside it is 1520.5.
    EXPECT_EQ(h.text(at("Box/Side/Purse/coinText")), "1520.50");
    EXPECT_FALSE(h.prefs().HasKey("password"));

    focus();
    EXPECT_EQ(h.http().last().field("username"), "42");
    run.answer("GET_COIN", envelope("FAILED", json::array(), "Unknown player."));
    // A refusal here is shown as a toast, unlike the popups of the forms.
    EXPECT_EQ(h.toasts().back(), "Unknown player.");
}

TEST_F(CoinPanelTest, APurchaseOpensThePaymentPageWithThePageTokenForAWholeAmountOnly) {
    buy("500");
    EXPECT_EQ(h.popup().description, "Your account is still loading. Please try again in a moment.")
        << "the stored player is not known before GET_COIN has answered";
    EXPECT_TRUE(h.platform().openedUrls.empty());
    // No focus event was raised, so the refused attempt itself must have asked for GET_COIN. Its
    // answer stores the player and lets the next purchase go on.
    run.answer("GET_COIN", envelope("OK", json::array({coinRecord()})));

    // Only digits with a value above zero pass. "000" has digits but is worth nothing, "1e3" would
    // pass as a number but not as digits, and " 50" fails on its leading space.
    for (const char* amount : {"", "0", "000", "-5", "12.5", "1e3", "abc", " 50"}) {
        SCOPED_TRACE(amount);
        buy(amount);
        EXPECT_EQ(h.popup().description, "Please enter a whole amount of rupees above 0.");
    }
    EXPECT_TRUE(h.platform().openedUrls.empty());

    // The leading zero is accepted but dropped, so the link carries coin=500.
    buy("0500");
    EXPECT_FALSE(h.shown(at("Box/Side/PopUp")));
    ASSERT_EQ(h.platform().openedUrls.size(), 1u);
    // Each value is percent-encoded so that it cannot break up the query: @ becomes %40, a space
    // %20 and a slash %2F. The token "page tok/1" thus becomes page%20tok%2F1.
    EXPECT_EQ(h.platform().openedUrls.back(),
              "https://pay.rummy.test/app_payment.php?coin=500&username=42&email=asha%40example.in&name=Asha%20Rao"
              "&token=page%20tok%2F1");

    // The stored player is still there from GET_COIN, so this shows that a purchase also needs a
    // signed-in connection; the count stays at the one page opened before.
    user->ConnectionId.clear();
    buy("500");
    EXPECT_EQ(h.platform().openedUrls.size(), 1u) << "nobody signed in";
}

TEST_F(CoinPanelTest, TheAmountBoxOpensAndClosesFromItsButton) {
    EXPECT_FALSE(h.shown(at("Box/Side/PopUp")));
    // GET_COIN has not been answered here: the box opens without a stored player, who is only
    // needed on Proceed.
    h.tap(at("Box/Side/AddCashBtn"));
    EXPECT_TRUE(h.shown(at("Box/Side/PopUp")));
    h.tap(at("Box/Side/PopUp/Cancel"));
    EXPECT_FALSE(h.shown(at("Box/Side/PopUp")));
}

}  // namespace
