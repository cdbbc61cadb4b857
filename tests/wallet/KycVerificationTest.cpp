/*
 * Drives the KYC screen the way a player would: WalletRun taps and types, and the HTTP calls the
 * screen makes are found in a recording and answered or failed by the test. A step takes two
 * requests, one after the other: a check at a verification page, then a registration with our
 * server, found by its TAG. Good answers to both set the step's stored flag. The flags and the
 * details stored beside them are the state shared by tests and screen. The screen reads them when
 * it is shown, so a test writes them before opening it, or reopens it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "tests/wallet/WalletRun.h"
#include "wallet/KYCManager.h"

// Named, so that the file's helpers keep to themselves when the build joins files into one.
namespace kyc_verification_test {

using json = nlohmann::json;

const std::string kPanel = "KYCManager";
// This path and the step paths below end in a slash, so a node's name is appended directly: kPan +
// "PanPanel" gives KYCManager/Box/PanStep/PanPanel.
const std::string kBox = "KYCManager/Box/";
const std::string kPan = kBox + "PanStep/";
const std::string kAadhar = kBox + "AadharStep/";
const std::string kBank = kBox + "BankStep/";
// Converting to std::string first makes the + join two strings.
const std::string kPanPage = std::string(WalletRun::kVerify) + "pan_verification.php";
const std::string kAadharPage = std::string(WalletRun::kVerify) + "aadhar_verification.php";
const std::string kBankPage = std::string(WalletRun::kVerify) + "bank_verification.php";

// gtest builds a new fixture for each TEST_F, so each test has a run of its own. The submit
// helpers expect the screen to be open already and leave their request unanswered, which lets a
// test look at the screen while it waits.
class KycVerificationTest : public ::testing::Test {
protected:
    // Opens the run but not the KYC screen, so that a test can still set the flags the screen will
    // start from.
    void SetUp() override { run.open(); }

    void openScreen() { run.show(kPanel); }
    // Closes and opens the screen again, as the player coming back to it does.
    void reopen() {
        // The screen has to be open here, since the tap is on its own back button. Showing it
        // again is what makes it take up flags changed in the meantime.
        run.tap(kBox + "BackBtn");
        openScreen();
    }
    // Writes the stored flags behind the screen's back. Nothing on the screen moves until
    // openScreen or reopen follows.
    void setFlags(int pan, int aadhar, int bank) {
        run.h.prefs().SetInt(PrefKeys::PAN_ID, pan);
        run.h.prefs().SetInt(PrefKeys::AADHAR_ID, aadhar);
        run.h.prefs().SetInt(PrefKeys::BANK_ID, bank);
    }
    bool loading() const { return run.shown(kBox + "Loading"); }
    std::string errorLine() const { return run.text(kBox + "Error"); }

    // Goes through the request entry first because the input panel is closed until that is tapped.
    // With a number typed, the screen stays on Loading until the test answers the check.
    void submitPan(const std::string& number) {
        run.tap(kPan + "PANRequest/Button");
        run.type(kPan + "PanPanel/PanNumber", number);
        run.tap(kPan + "PanPanel/Submit");
    }
    void submitAadhar(const std::string& number) {
        run.tap(kAadhar + "AdharRequest/Button");
        run.type(kAadhar + "AadharPanel/AadharNumber", number);
        run.tap(kAadhar + "AadharPanel/Submit");
    }
    // The bank entry is up only while the PAN and Aadhar flags are 1 and the bank flag is 0, so
    // the screen must have been shown in that state before this is called.
    void submitBank(const std::string& holder, const std::string& number, const std::string& ifsc) {
        run.tap(kBank + "BankRequest/Button");
        run.type(kBank + "BankPanel/AccountName", holder);
        run.type(kBank + "BankPanel/AccountNumber", number);
        run.type(kBank + "BankPanel/IFSC", ifsc);
        run.tap(kBank + "BankPanel/Submit");
    }
    // The PAN step through to its registration, answered as the service and our server accept it.
    void verifyPan() {
        submitPan("abcde1234f");
        // The order matters: the PAN_CARD call looked up next is sent by the screen in response to
        // this answer and does not exist before it.
        run.answer(run.lastTo(kPanPage),
                   WalletRun::envelope("OK", {{"number", "ABCDE1234F"}, {"name", "ASHA RAO"}}, "Verified"));
        run.answer(run.lastWithTag("PAN_CARD"), WalletRun::envelope("OK"));
    }

    WalletRun run;
};

// A plain TEST under a suite name of its own, because gtest does not allow TEST and TEST_F to
// share one. It needs no fixture, as it builds a new run for each case.
TEST(KycVerificationScreenTest, ShowingTheScreenSetsEachStepFromItsStoredFlag) {
    // Three stored flags, followed by the panels expected to be up for them.
    struct Case {
        int pan, aadhar, bank;
        bool panDone, aadharDone, bankRequest, bankDone, bankLocked;
    };
    // The bank flag counts only once the other two are set. So {1, 0, 1} still shows BankLocked
    // and no finished bank panel, {1, 1, 0} swaps the lock for BankRequest, and {1, 1, 1} shows
    // the finished panel alone.
    const Case cases[] = {
        {0, 0, 0, false, false, false, false, true}, {1, 0, 0, true, false, false, false, true},
        {0, 1, 0, false, true, false, false, true},  {0, 0, 1, false, false, false, false, true},
        {1, 0, 1, true, false, false, false, true},  {1, 1, 0, true, true, true, false, false},
        {1, 1, 1, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PAN_ID " << c.pan << " AADHAR_ID " << c.aadhar << " BANK_ID " << c.bank);
        // Each case on a fresh screen, as the layout built it.
        WalletRun fresh;
        fresh.open();
        auto& prefs = fresh.h.prefs();
        // The details are stored in every case, also where the flags are 0, so a panel that comes
        // up does so because of its flag and not because a text is there.
        prefs.SetString(PrefKeys::PAN_NUMBER, "ABCDE1234F");
        prefs.SetString(PrefKeys::PAN_NAME, "ASHA RAO");
        prefs.SetString(PrefKeys::AADHAR_NUMBER, "123412341234");
        prefs.SetString(PrefKeys::AADHAR_NAME, "ASHA RAO");
        prefs.SetString(PrefKeys::BANK_USER_NAME, "Asha Rao");
        // The account number is what is kept under BANK_NAME, and B_BankName shows it. The bank
        // registration test below finds it under the same key.
        prefs.SetString(PrefKeys::BANK_NAME, "000111222333");
        prefs.SetInt(PrefKeys::PAN_ID, c.pan);
        prefs.SetInt(PrefKeys::AADHAR_ID, c.aadhar);
        prefs.SetInt(PrefKeys::BANK_ID, c.bank);
        // Shown only now, after the flags are written, since this is when the screen reads them.
        fresh.show(kPanel);

        EXPECT_EQ(fresh.shown(kPan + "VerificationPanPanel"), c.panDone);
        EXPECT_EQ(fresh.shown(kPan + "PANRequest"), !c.panDone);
        // The input panels are closed on a newly shown screen whatever the flags say; a tap on a
        // request entry opens them.
        EXPECT_FALSE(fresh.shown(kPan + "PanPanel"));
        EXPECT_EQ(fresh.shown(kAadhar + "VerificationAADharPanel"), c.aadharDone);
        EXPECT_EQ(fresh.shown(kAadhar + "AdharRequest"), !c.aadharDone);
        EXPECT_FALSE(fresh.shown(kAadhar + "AadharPanel"));
        EXPECT_FALSE(fresh.shown(kAadhar + "AadharOTPPanel"));
        EXPECT_EQ(fresh.shown(kBank + "BankRequest"), c.bankRequest);
        EXPECT_EQ(fresh.shown(kBank + "VerificationBanlPanel"), c.bankDone);
        EXPECT_FALSE(fresh.shown(kBank + "BankPanel"));
        EXPECT_EQ(fresh.shown(kBank + "BankLocked"), c.bankLocked);
        EXPECT_FALSE(fresh.shown(kBox + "Loading"));
        if (c.panDone) {
            EXPECT_EQ(fresh.text(kPan + "VerificationPanPanel/V_PAN"), "ABCDE1234F");
            EXPECT_EQ(fresh.text(kPan + "VerificationPanPanel/V_P_NAME"), "ASHA RAO");
        }
        if (c.aadharDone) {
            EXPECT_EQ(fresh.text(kAadhar + "VerificationAADharPanel/A_Number"), "123412341234");
            EXPECT_EQ(fresh.text(kAadhar + "VerificationAADharPanel/A_Name"), "ASHA RAO");
        }
        if (c.bankDone) {
            EXPECT_EQ(fresh.text(kBank + "VerificationBanlPanel/B_Name"), "Asha Rao");
            EXPECT_EQ(fresh.text(kBank + "VerificationBanlPanel/B_BankName"), "000111222333");
        }
    }
}

// With Aadhar missing, showing the screen must neither open nor close anything in the bank step,
// even though the bank flag is already 1.
TEST_F(KycVerificationTest, TheBankStepIsLeftAsItIsUntilPanAndAadharAreBothVerified) {
    setFlags(1, 0, 1);
    openScreen();
    // Switched on by hand as a marker. For the flags 1, 0, 1 the entry starts out hidden, so if a
    // refresh set the bank step at all, the entry would be hidden again after reopen.
    run.h.node(WalletRun::at(kBank + "BankRequest")).setActive(true);
    reopen();
    EXPECT_TRUE(run.shown(kBank + "BankRequest")) << "the screen's refresh does not touch the bank step yet";
    EXPECT_FALSE(run.shown(kBank + "VerificationBanlPanel"));
}

TEST_F(KycVerificationTest, EachRequestEntryOpensItsOwnInputPanelAndClosesTheOthers) {
    openScreen();
    run.tap(kPan + "PANRequest/Button");
    EXPECT_TRUE(run.shown(kPan + "PanPanel"));
    // Tapped while PanPanel is still open, so that closing it is the work of this tap.
    run.tap(kAadhar + "AdharRequest/Button");
    EXPECT_TRUE(run.shown(kAadhar + "AadharPanel"));
    EXPECT_FALSE(run.shown(kPan + "PanPanel"));
    EXPECT_TRUE(run.shown(kPan + "PANRequest")) << "the entry is there again under the closed panel";
}

TEST_F(KycVerificationTest, EmptyInputsSendNothing) {
    openScreen();
    // Counted once the screen is up, so calls made while opening do not matter. The comparison at
    // the end also covers the reopening in between.
    const std::size_t before = run.h.http().calls().size();
    submitPan("");
    submitAadhar("");
    EXPECT_FALSE(loading());
    // The bank step cannot be reached until the other two flags are set and the screen has been
    // shown again.
    setFlags(1, 1, 0);
    reopen();
    // One field is empty at a time, which shows that each of the three stops the request by
    // itself.
    for (const auto& fields : std::vector<std::vector<std::string>>{
             {"", "000111222333", "SBIN0000001"}, {"Asha", "", "SBIN0000001"}, {"Asha", "000111222333", ""}}) {
        submitBank(fields[0], fields[1], fields[2]);
        EXPECT_FALSE(loading());
    }
    EXPECT_EQ(run.h.http().calls().size(), before);
}

// Follows one PAN through both requests and checks what is stored after each: the name is kept
// after the check, the flag only after the registration.
TEST_F(KycVerificationTest, APanIsSentInCapitalsThenRegisteredUnderTheNameTheServiceRead) {
    openScreen();
    submitPan("abcde1234f");
    EXPECT_TRUE(loading());
    const auto& check = run.lastTo(kPanPage);
    // Comparing whole vectors fixes the order of the fields as well as their names, so an added or
    // moved field fails here.
    EXPECT_EQ(check.fieldNames(), (std::vector<std::string>{"pan_number", "email"}));
    // Typed as abcde1234f; the capitals are put in before the number is sent.
    EXPECT_EQ(check.field("pan_number"), "ABCDE1234F");
    EXPECT_EQ(check.field("email"), "asha@example.in");

    run.answer(run.lastTo(kPanPage), WalletRun::envelope("OK", {{"number", "ABCDE1234F"}, {"name", "ASHA RAO"}}));
    // The number and the name are already filled in and stored at this point, while PAN_ID is
    // still 0. A maintainer should not take a stored PAN_NAME as proof that the step is finished.
    EXPECT_EQ(run.text(kPan + "VerificationPanPanel/V_PAN"), "ABCDE1234F");
    EXPECT_EQ(run.h.prefs().GetString(PrefKeys::PAN_NAME), "ASHA RAO");
    const auto& registration = run.lastWithTag("PAN_CARD");
    EXPECT_EQ(registration.request.url, WalletRun::kApi);
    // The device fields and gameVersion go with the registration but not with the check, which
    // carries just the number and the email.
    EXPECT_EQ(registration.fieldNames(), (std::vector<std::string>{"TAG", "user_id", "pan_number", "email", "kyc_name",
                                                                   "gameVersion", "device", "device_id", "device_os"}));
    EXPECT_EQ(registration.field("user_id"), "42");
    EXPECT_EQ(registration.field("pan_number"), "ABCDE1234F");
    EXPECT_EQ(registration.field("kyc_name"), "ASHA RAO");
    EXPECT_EQ(run.h.prefs().GetInt(PrefKeys::PAN_ID), 0) << "not verified before our server has it";

    // This second answer ends Loading, sets the flag and swaps the request entry for the finished
    // panel, without a popup.
    run.answer(run.lastWithTag("PAN_CARD"), WalletRun::envelope("OK"));
    EXPECT_FALSE(loading());
    EXPECT_EQ(run.h.prefs().GetInt(PrefKeys::PAN_ID), 1);
    EXPECT_TRUE(run.shown(kPan + "VerificationPanPanel"));
    EXPECT_FALSE(run.shown(kPan + "PanPanel"));
    EXPECT_FALSE(run.shown(kPan + "PANRequest"));
    EXPECT_FALSE(run.h.popup().shown);
}

// Unlike the PAN, the number is not reshaped: the spaces typed here reach both the check and the
// registration.
TEST_F(KycVerificationTest, AnAadharIsSentAsTypedAndKeptUnderThePanName) {
    openScreen();
    // Done first because the Aadhar step takes its name from the one the PAN step stored.
    verifyPan();
    submitAadhar("1234 1234 1234");
    const auto& check = run.lastTo(kAadharPage);
    EXPECT_EQ(check.fieldNames(), (std::vector<std::string>{"aadhar_number", "email"}));
    EXPECT_EQ(check.field("aadhar_number"), "1234 1234 1234");
    // The envelope carries no name, so the ASHA RAO expected below can only come from PAN_NAME.
    run.answer(run.lastTo(kAadharPage), WalletRun::envelope("OK"));
    EXPECT_FALSE(run.shown(kAadhar + "AadharPanel"));
    EXPECT_EQ(run.h.prefs().GetString(PrefKeys::AADHAR_NAME), "ASHA RAO");
    const auto& registration = run.lastWithTag("AADHAR_CARD");
    EXPECT_EQ(registration.field("user_id"), "42");
    EXPECT_EQ(registration.field("aadhar_number"), "1234 1234 1234");
    EXPECT_EQ(registration.field("email"), "asha@example.in");

    // Setting the second flag also refreshes the bank step at once: its entry opens without the
    // screen being closed and shown again.
    run.answer(run.lastWithTag("AADHAR_CARD"), WalletRun::envelope("OK"));
    EXPECT_EQ(run.h.prefs().GetInt(PrefKeys::AADHAR_ID), 1);
    EXPECT_TRUE(run.shown(kAadhar + "VerificationAADharPanel"));
    EXPECT_EQ(run.text(kAadhar + "VerificationAADharPanel/A_Name"), "ASHA RAO");
    EXPECT_TRUE(run.shown(kBank + "BankRequest")) << "both verified: the bank step opens";
    EXPECT_FALSE(run.shown(kBank + "BankLocked"));
}

TEST_F(KycVerificationTest, TheBankIsRegisteredUnderThePanNameWithTheBankNameTheServiceGave) {
    openScreen();
    verifyPan();
    // Stands in for the whole Aadhar step. verifyPan has already left PAN_ID at 1 and the PAN's
    // name stored, so after reopen both conditions of the bank step hold.
    run.h.prefs().SetInt(PrefKeys::AADHAR_ID, 1);
    reopen();
    // An ASSERT, since the taps that follow make no sense without the entry.
    ASSERT_TRUE(run.shown(kBank + "BankRequest"));
    // The holder typed here differs from the PAN's ASHA RAO, so the registration shows which of
    // the two names was used. The check is still sent the typed one.
    submitBank("Asha R", "000111222333", "SBIN0000001");
    const auto& check = run.lastTo(kBankPage);
    EXPECT_EQ(check.fieldNames(), (std::vector<std::string>{"account_name", "account_number", "ifsc", "email"}));
    EXPECT_EQ(check.field("account_name"), "Asha R");
    // beneName from this answer becomes bank_name in the registration.
    run.answer(run.lastTo(kBankPage), WalletRun::envelope("OK", {{"beneName", "STATE BANK"}}));
    EXPECT_TRUE(loading()) << "waiting for our server";
    const auto& registration = run.lastWithTag("ADD_BANK");
    EXPECT_EQ(registration.fieldNames(),
              (std::vector<std::string>{"TAG", "user_id", "name", "number", "bank_name", "ifsc", "gameVersion",
                                        "device", "device_id", "device_os"}));
    EXPECT_EQ(registration.field("name"), "ASHA RAO") << "the PAN's name, not the one typed here";
    EXPECT_EQ(registration.field("number"), "000111222333");
    EXPECT_EQ(registration.field("bank_name"), "STATE BANK");
    EXPECT_EQ(registration.field("ifsc"), "SBIN0000001");

    run.answer(run.lastWithTag("ADD_BANK"), WalletRun::envelope("OK"));
    EXPECT_FALSE(loading());
    EXPECT_EQ(run.h.prefs().GetInt(PrefKeys::BANK_ID), 1);
    EXPECT_EQ(run.h.prefs().GetString(PrefKeys::BANK_NAME), "000111222333");
    EXPECT_TRUE(run.shown(kBank + "VerificationBanlPanel"));
    EXPECT_EQ(run.text(kBank + "VerificationBanlPanel/B_Name"), "ASHA RAO");
    EXPECT_FALSE(run.shown(kBank + "BankRequest"));
    EXPECT_FALSE(run.shown(kBank + "BankPanel"));
}

// The steps do not report a refused check alike: PAN uses a popup titled Error, Aadhar the Error
// line, and the bank a popup titled Alert. In each case Loading comes down and no registration is
// sent.
TEST_F(KycVerificationTest, EachServiceRefusalIsShownWhereThatStepShowsIt) {
    openScreen();
    submitPan("abcde1234f");
    run.answer(run.lastTo(kPanPage), WalletRun::envelope("FAILED", json::object(), "This PAN does not exist."));
    EXPECT_FALSE(loading());
    EXPECT_EQ(run.h.popup().title, "Error");
    EXPECT_EQ(run.h.popup().description, "This PAN does not exist.");
    EXPECT_EQ(run.countWithTag("PAN_CARD"), 0u);
    run.dismissPopup();

    submitAadhar("123412341234");
    run.answer(run.lastTo(kAadharPage), WalletRun::envelope("FAILED", json::object(), "Aadhaar not found."));
    EXPECT_FALSE(loading());
    EXPECT_EQ(errorLine(), "Aadhaar not found.");
    EXPECT_EQ(run.countWithTag("AADHAR_CARD"), 0u);

    // Opens the bank step without verifying anything. The reopening also clears the line the
    // Aadhar refusal left.
    setFlags(1, 1, 0);
    reopen();
    EXPECT_EQ(errorLine(), "") << "the line is cleared when the screen is shown";
    submitBank("Asha", "000111222333", "SBIN0000001");
    EXPECT_EQ(errorLine(), "");
    run.answer(run.lastTo(kBankPage), WalletRun::envelope("FAILED", json::object(), "Account closed."));
    EXPECT_FALSE(loading());
    EXPECT_EQ(run.h.popup().title, "Alert");
    EXPECT_EQ(run.h.popup().description, "Account closed.");
    EXPECT_EQ(run.countWithTag("ADD_BANK"), 0u);
}

// Every way a check or a registration can end takes Loading down; a failure says so on the Error line.
TEST(KycVerificationScreenTest, NoFailureLeavesLoadingUp) {
    enum class Step { Pan, Aadhar, Bank };
    enum class Ending { TransportFailure, HttpError, NotJson };
    struct Case {
        Step step;
        // False ends the check itself with the given ending. True lets the check succeed and ends
        // the registration that follows.
        bool atRegistration;
        Ending ending;
        std::string errorLine;
    };
    // A failed check tells two things apart: no usable reply, by a broken connection or an HTTP
    // error, gives kServiceUnreachable, and a body that is not JSON gives kServiceUnreadable. At
    // the registration the listed endings all give kNotSaved.
    const Case cases[] = {
        {Step::Pan, false, Ending::TransportFailure, KYCManager::kServiceUnreachable},
        {Step::Pan, false, Ending::HttpError, KYCManager::kServiceUnreachable},
        {Step::Pan, false, Ending::NotJson, KYCManager::kServiceUnreadable},
        {Step::Aadhar, false, Ending::TransportFailure, KYCManager::kServiceUnreachable},
        {Step::Aadhar, false, Ending::NotJson, KYCManager::kServiceUnreadable},
        {Step::Bank, false, Ending::TransportFailure, KYCManager::kServiceUnreachable},
        {Step::Bank, false, Ending::NotJson, KYCManager::kServiceUnreadable},
        {Step::Pan, true, Ending::TransportFailure, KYCManager::kNotSaved},
        {Step::Pan, true, Ending::HttpError, KYCManager::kNotSaved},
        {Step::Aadhar, true, Ending::NotJson, KYCManager::kNotSaved},
        {Step::Bank, true, Ending::TransportFailure, KYCManager::kNotSaved},
        {Step::Bank, true, Ending::HttpError, KYCManager::kNotSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step)
                                        << (c.atRegistration ? " registration" : " check") << " ending "
                                        << static_cast<int>(c.ending));
        WalletRun fresh;
        fresh.open();
        // The bank needs both flags at 1 for its entry to appear. The other two steps need their
        // own flag at 0, or the finished panel would stand where the entry is tapped.
        fresh.h.prefs().SetInt(PrefKeys::PAN_ID, c.step == Step::Bank ? 1 : 0);
        fresh.h.prefs().SetInt(PrefKeys::AADHAR_ID, c.step == Step::Bank ? 1 : 0);
        fresh.show(kPanel);
        std::string page;
        std::string tag;
        if (c.step == Step::Pan) {
            fresh.tap(kPan + "PANRequest/Button");
            fresh.type(kPan + "PanPanel/PanNumber", "ABCDE1234F");
            fresh.tap(kPan + "PanPanel/Submit");
            page = kPanPage;
            tag = "PAN_CARD";
        } else if (c.step == Step::Aadhar) {
            fresh.tap(kAadhar + "AdharRequest/Button");
            fresh.type(kAadhar + "AadharPanel/AadharNumber", "123412341234");
            fresh.tap(kAadhar + "AadharPanel/Submit");
            page = kAadharPage;
            tag = "AADHAR_CARD";
        } else {
            fresh.tap(kBank + "BankRequest/Button");
            fresh.type(kBank + "BankPanel/AccountName", "Asha");
            fresh.type(kBank + "BankPanel/AccountNumber", "000111222333");
            fresh.type(kBank + "BankPanel/IFSC", "SBIN0000001");
            fresh.tap(kBank + "BankPanel/Submit");
            page = kBankPage;
            tag = "ADD_BANK";
        }
        ASSERT_TRUE(fresh.shown(kBox + "Loading"));
        // A pointer rather than a reference, because it is moved on to the registration call when
        // that is the one to fail.
        RecordingHttp::Call* call = &fresh.lastTo(page);
        if (c.atRegistration) {
            // One answer serves all three steps: number and name are there for the PAN, beneName
            // for the bank. The registration exists only after it, so its lookup has to come
            // later.
            fresh.answer(*call,
                         WalletRun::envelope("OK", {{"number", "ABCDE1234F"}, {"name", "ASHA"}, {"beneName", "SBI"}}));
            ASSERT_TRUE(fresh.shown(kBox + "Loading"));
            call = &fresh.lastWithTag(tag);
        }
        switch (c.ending) {
            case Ending::TransportFailure:
                fresh.fail(*call);
                break;
            case Ending::HttpError:
                // The body says OK, so the status 500 alone has to make this a failure.
                fresh.answer(*call, WalletRun::envelope("OK"), 500);
                break;
            case Ending::NotJson:
                fresh.answerText(*call, "<html>Bad gateway</html>");
                break;
        }
        EXPECT_FALSE(fresh.shown(kBox + "Loading"));
        EXPECT_EQ(fresh.text(kBox + "Error"), c.errorLine);
        // Lets time pass and looks again, so that nothing left over from the failed request can
        // bring Loading back.
        fresh.h.advance(60);
        EXPECT_FALSE(fresh.shown(kBox + "Loading"));
    }
}

// A refusal is not a failure here: the server did answer, so the Error line stays empty, where a
// broken connection at the same point would show kNotSaved. The flag stays 0.
TEST_F(KycVerificationTest, ARegistrationOurServerRefusesShowsNothingAndLeavesTheStepOpen) {
    openScreen();
    submitPan("ABCDE1234F");
    run.answer(run.lastTo(kPanPage), WalletRun::envelope("OK", {{"number", "ABCDE1234F"}, {"name", "ASHA RAO"}}));
    run.answer(run.lastWithTag("PAN_CARD"), WalletRun::envelope("FAILED", json::array(), "Already registered."));
    EXPECT_FALSE(loading());
    EXPECT_FALSE(run.h.popup().shown);
    EXPECT_EQ(errorLine(), "");
    EXPECT_EQ(run.h.prefs().GetInt(PrefKeys::PAN_ID), 0);
    EXPECT_FALSE(run.shown(kPan + "VerificationPanPanel"));
}

TEST_F(KycVerificationTest, AnAnswerAfterTheScreenClosedIsStillKeptAndTheBackButtonReturnsToTheLobby) {
    openScreen();
    submitPan("ABCDE1234F");
    // Leaves while the check is still waiting for its answer.
    run.tap(kBox + "BackBtn");
    EXPECT_FALSE(run.shown(kPanel));
    EXPECT_TRUE(run.shown("BottomPanel"));
    // With the screen closed, this answer still sends the registration, and the next one still
    // sets PAN_ID. The panel then comes from the stored flag when the screen is opened again.
    run.answer(run.lastTo(kPanPage), WalletRun::envelope("OK", {{"number", "ABCDE1234F"}, {"name", "ASHA RAO"}}));
    run.answer(run.lastWithTag("PAN_CARD"), WalletRun::envelope("OK"));
    EXPECT_EQ(run.h.prefs().GetInt(PrefKeys::PAN_ID), 1);
    openScreen();
    EXPECT_TRUE(run.shown(kPan + "VerificationPanPanel"));
}

TEST(KycVerificationScreenTest, TheAccountPanelsPagesOpenTheKycScreens) {
    struct Case {
        std::string tab;
        std::string button;
        std::string panel;
    };
    for (const Case& c :
         {Case{"KYCTab", "KYCPanel/VerifyBtn", "KYCManager"}, Case{"KYCTab", "KYCPanel/DocumentsBtn", "KYCDocuments"},
          Case{"BankTab", "BankPanel/BankDetailsBtn", "BankDetails"}}) {
        SCOPED_TRACE(c.button);
        WalletRun fresh;
        fresh.open();
        fresh.h.tap("RummyLobby/Canvas/TopPanel/Avatar");
        fresh.tap("AccountPanels/Box/Tabs/" + c.tab);
        // The page's name is the part of the button's path before the slash: "KYCPanel/VerifyBtn"
        // has it at index 8, which leaves "KYCPanel".
        EXPECT_FALSE(
            fresh.shown("AccountPanels/Box/Pages/" + c.button.substr(0, c.button.find('/')) + "/AccountPageBtn"));
        fresh.tap("AccountPanels/Box/Pages/" + c.button);
        EXPECT_TRUE(fresh.shown(c.panel));
        EXPECT_FALSE(fresh.shown("AccountPanels"));
    }
    // The second half starts from the KYC screen itself and follows its own buttons to the
    // information and the documents.
    WalletRun fresh;
    fresh.open();
    fresh.show(kPanel);
    fresh.tap(kBox + "InfoBtn");
    EXPECT_TRUE(fresh.shown("KycInformation"));
    fresh.tap("KycInformation/Box/CloseBtn");
    EXPECT_FALSE(fresh.shown("KycInformation"));
    fresh.tap(kBox + "DocumentsBtn");
    EXPECT_TRUE(fresh.shown("KYCDocuments"));
}

}  // namespace kyc_verification_test
