/*
 * Pins down how UserController::Refresh applies a USER_INFO answer to three places: its own
 * record, the GameManager session and the stored preferences. The values are written step by step,
 * so a number that does not parse leaves the earlier steps done and the later ones undone, and
 * onRefreshDone is not raised. A missing port cuts only one block short and is still announced.
 * Because the order of the steps decides what remains after a failure, moving one in Refresh can
 * break these tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "tests/account/AccountTestSupport.h"

namespace {

using json = nlohmann::json;

class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.h.open("Splash");
        user = UserController::getInstance();
        session = GameManager::getInstance();
        ASSERT_NE(user, nullptr);
        ASSERT_NE(session, nullptr);
        // Set in the record and not in the preferences, and only after Splash has opened. With a
        // stored id, Splash would send a USER_INFO of its own and blur the counts.
        user->ConnectionId = "42";
    }

    // Sends a refresh and answers it with this record inside an envelope.
    void refreshWith(const json& record, const std::string& status = "OK") {
        user->Refresh();
        run.answer("USER_INFO", envelope(status, json::array({record})));
    }

    AccountRun run;
    Harness& h = run.h;
    UserController* user = nullptr;
    GameManager* session = nullptr;
    int refreshes = 0;
    // Last among the members, so it goes away before the counter that its callback changes through
    // this.
    engine::Subscription counting = GameDelegate::onRefreshDone.subscribe([this] { ++refreshes; });
};

TEST_F(RefreshTest, SendsTheIdAndThePushTokenOnlyWhenOneIsStored) {
    user->Refresh();
    EXPECT_EQ(h.http().last().fieldNames(), (std::vector<std::string>{"TAG", "id"}));
    EXPECT_EQ(h.http().last().field("id"), "42");
    h.prefs().SetString(PrefKeys::FCM_TOKEN, "push-9");
    user->Refresh();
    // An exact, ordered comparison: without a stored push token the field is left out altogether,
    // not sent empty.
    EXPECT_EQ(h.http().last().fieldNames(), (std::vector<std::string>{"TAG", "id", "token"}));
    EXPECT_EQ(h.http().last().field("token"), "push-9");
}

TEST_F(RefreshTest, AFullRecordFillsTheUserTheSessionAndTheStoredKeysAndAnnouncesIt) {
    refreshWith(fullUserRecord());
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(user->status);
    EXPECT_EQ(user->AppVersion, "2.0");
    EXPECT_EQ(user->appURL, "https://dl.rummy.test/app.apk");
    EXPECT_TRUE(user->forceUpdatePopUp);
    EXPECT_EQ(user->ConnectionId, "42");
    EXPECT_EQ(user->Name, "Asha Rao");
    EXPECT_EQ(user->RealName, "Asha Rao");
    EXPECT_EQ(user->Email, "asha@example.in");
    EXPECT_EQ(user->Mobile, "9876543210");
    EXPECT_FLOAT_EQ(user->Coin, 150.5f);
    EXPECT_FLOAT_EQ(user->Deposite, 100.25f);
    EXPECT_EQ(user->Free_coin, 30);
    EXPECT_EQ(user->REFFERAL_CODE, "REF42");
    EXPECT_EQ(user->FirstPayment, 1);
    EXPECT_EQ(user->ACCESS_TOKEN, "page-token");
    EXPECT_EQ(user->iCardVerification, 1);
    EXPECT_EQ(user->BankVerification, 1);
    EXPECT_EQ(user->icard, "docs/id.png");
    EXPECT_EQ(user->bank_document, "docs/bank.png");
    EXPECT_TRUE(user->MobileVerified);
    EXPECT_FALSE(user->EmailVerified);
    EXPECT_EQ(user->AccountName, "Asha Rao");
    EXPECT_EQ(user->AccountNumber, "000111222333");
    EXPECT_EQ(user->IFSCCode, "SBIN0000001");
    EXPECT_EQ(user->State, "") << "the refresh does not carry the state";

    EXPECT_EQ(session->api_key, "room-key");
    EXPECT_EQ(session->port, 9933);
    EXPECT_EQ(session->ipAddress, "10.0.0.5");
    EXPECT_TRUE(session->Withdrawal);

    auto& prefs = h.prefs();
    EXPECT_EQ(prefs.GetString(PrefKeys::ConnectionId), "42");
    EXPECT_EQ(prefs.GetInt(PrefKeys::PAN_ID), 1);
    EXPECT_EQ(prefs.GetString(PrefKeys::PAN_NUMBER), "ABCDE1234F");
    EXPECT_EQ(prefs.GetString(PrefKeys::PAN_NAME), "ASHA RAO");
    EXPECT_EQ(prefs.GetInt(PrefKeys::AADHAR_ID), 1);
    EXPECT_EQ(prefs.GetString(PrefKeys::AADHAR_NUMBER), "123412341234");
    EXPECT_EQ(prefs.GetString(PrefKeys::AADHAR_NAME), "ASHA RAO");
    EXPECT_EQ(prefs.GetInt(PrefKeys::BANK_ID), 1);
    EXPECT_EQ(prefs.GetString(PrefKeys::BANK_USER_NAME), "Asha Rao");
    EXPECT_EQ(prefs.GetString(PrefKeys::BANK_NAME), "000111222333") << "BANK_NAME holds the account number";

    // The renewed session is kept, and never in the stored preferences.
    EXPECT_EQ(run.store().token(), "v1.42.99.renewed");
    // Looks at each stored text for the tail of the renewed token; values of other types are
    // passed over.
    for (const auto& [key, value] : prefs.values()) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            EXPECT_EQ(text->find("renewed"), std::string::npos) << key;
        }
    }
}

TEST_F(RefreshTest, UnverifiedDocumentsStoreEmptyTextsAndZeroFlags) {
    auto record = fullUserRecord();
    // A value of "2" counts as unverified just as "0" does: PAN_ID becomes 0 and its texts empty.
    record["icard_verify"] = "2";
    record["bank_verify"] = "0";
    record["aadhar_verification"] = "0";
    record["first_payment"] = "0";
    refreshWith(record);
    EXPECT_EQ(refreshes, 1);
    auto& prefs = h.prefs();
    EXPECT_EQ(prefs.GetInt(PrefKeys::PAN_ID), 0);
    EXPECT_EQ(prefs.GetString(PrefKeys::PAN_NUMBER), "");
    EXPECT_EQ(prefs.GetString(PrefKeys::PAN_NAME), "");
    // GetString gives an empty text for a missing key too, so only HasKey shows that the empty
    // value was really written.
    EXPECT_TRUE(prefs.HasKey(PrefKeys::PAN_NUMBER));
    EXPECT_EQ(prefs.GetInt(PrefKeys::AADHAR_ID), 0);
    EXPECT_EQ(prefs.GetString(PrefKeys::AADHAR_NUMBER), "");
    EXPECT_EQ(prefs.GetInt(PrefKeys::BANK_ID), 0);
    EXPECT_EQ(prefs.GetString(PrefKeys::BANK_NAME), "");
    EXPECT_EQ(user->AccountNumber, "000111222333") << "the record keeps the details; only the stored keys wait";
    EXPECT_FALSE(session->Withdrawal);
}

TEST_F(RefreshTest, AnInactiveRecordChangesOnlyTheStatusAndAnnouncesNothing) {
    refreshWith(fullUserRecord());
    ASSERT_EQ(refreshes, 1);
    auto record = fullUserRecord();
    record["status"] = "0";
    // The name and the coin differ from the first record, so a field copied despite the inactive
    // status would show.
    record["name"] = "Someone Else";
    record["coin"] = "1.00";
    // The envelope is not looked at: an inactive account comes back refused.
    refreshWith(record, "FAILED");
    EXPECT_FALSE(user->status);
    EXPECT_EQ(user->Name, "Asha Rao");
    EXPECT_FLOAT_EQ(user->Coin, 150.5f);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshTest, ARecordWithoutAPortIsStillAnnouncedButSkipsTheRestOfTheRoomAndBankBlock) {
    // Both start values are chosen to be noticed. The full record would turn Withdrawal to true,
    // and 7 is neither of the flags a refresh stores for the bank.
    session->Withdrawal = false;
    h.prefs().SetInt(PrefKeys::BANK_ID, 7);
    auto record = fullUserRecord();
    record.erase("port");
    refreshWith(record);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(user->Name, "Asha Rao");
    EXPECT_FLOAT_EQ(user->Coin, 150.5f);
    EXPECT_EQ(session->api_key, "room-key") << "the key comes before the port";
    EXPECT_EQ(session->ipAddress, "");
    EXPECT_EQ(user->AccountName, "") << "the block stops at the port";
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::BANK_ID), 7);
    EXPECT_FALSE(session->Withdrawal) << "Withdrawal keeps its old value";
}

// Each case breaks one number and names what must already have happened and what must not.
struct FailurePoint {
    const char* key;
    bool statusSet;
    bool appVersionSet;
    bool panStored;
    bool idStored;
};

TEST(RefreshFailureTest, ANumberThatDoesNotParseEndsTheRefreshAtItsStepWithNoAnnouncement) {
    // Take "coin": status and AppVersion are already set when it fails, but PAN_ID is not yet 1
    // and no id is stored. With "prime" the PAN details are stored too, and with "mobile_v" also
    // the id.
    const std::vector<FailurePoint> points = {
        {"status", false, false, false, false},     {"update_pop", true, true, false, false},
        {"coin", true, true, false, false},         {"bonus", true, true, false, false},
        {"icard_verify", true, true, false, false}, {"aadhar_verification", true, true, true, false},
        {"prime", true, true, true, false},         {"mobile_v", true, true, true, true},
    };
    for (const auto& point : points) {
        // Each case needs a new run, since values left by the case before would look like steps
        // completed in this one.
        AccountRun fresh;
        fresh.h.open("Splash");
        UserController* record = UserController::getInstance();
        int announced = 0;
        // Declared after the counter it holds by reference, so it is destroyed first at the end of
        // each round.
        auto subscription = GameDelegate::onRefreshDone.subscribe([&] { ++announced; });
        auto broken = fullUserRecord();
        // Only this one field is damaged; the rest of the record is good, so the point where the
        // refresh stops is due to it alone.
        broken[point.key] = "abc";
        record->Refresh();
        fresh.answer("USER_INFO", envelope("OK", json::array({broken})));
        EXPECT_EQ(announced, 0) << point.key;
        EXPECT_EQ(record->status, point.statusSet) << point.key;
        EXPECT_EQ(record->AppVersion == "2.0", point.appVersionSet) << point.key;
        EXPECT_EQ(fresh.h.prefs().GetInt(PrefKeys::PAN_ID) == 1, point.panStored) << point.key;
        EXPECT_EQ(fresh.h.prefs().GetString(PrefKeys::ConnectionId) == "42", point.idStored) << point.key;
        EXPECT_EQ(record->Name, "") << point.key << ": the record fields come after every check";
    }
}

TEST_F(RefreshTest, NetworkErrorsAndUnreadableAnswersLeaveTheRecordAlone) {
    user->Refresh();
    h.http().fail(h.http().last(), "Could not resolve host");
    user->Refresh();
    h.http().respond(h.http().last(), 200, "<html>busy</html>");
    user->Refresh();
    // Readable and marked OK, but without a record in data. It has to be handled like the two
    // failures above, with nothing applied.
    h.http().respond(h.http().last(), 200, R"({"status":"OK","data":[]})");
    h.frame();
    EXPECT_EQ(refreshes, 0);
    // The status is still at its starting value, so no answer got as far as the first step.
    EXPECT_FALSE(user->status);
    EXPECT_EQ(user->ConnectionId, "42");
}

TEST_F(RefreshTest, RefreshesInFlightTogetherAreEachAppliedInArrivalOrder) {
    user->Refresh();
    // Both references are used after further requests, so the list of calls has to keep its
    // elements in place.
    auto& first = h.http().last();
    user->Refresh();
    auto& second = h.http().last();
    auto later = fullUserRecord();
    later["coin"] = "99.00";
    // The later request is answered first with 99.00, then the earlier one with 150.50. The coin
    // ends at 150.5: the last answer to arrive wins, not the last request sent.
    h.http().respond(second, 200, envelope("OK", json::array({later})).dump());
    h.frame();
    h.http().respond(first, 200, envelope("OK", json::array({fullUserRecord()})).dump());
    h.frame();
    EXPECT_EQ(refreshes, 2);
    EXPECT_FLOAT_EQ(user->Coin, 150.5f);
}

TEST_F(RefreshTest, ClearingTheStoredSessionForgetsEveryPreferenceAndTheToken) {
    h.prefs().SetString(PrefKeys::ConnectionId, "42");
    // A plain setting beside the id, to show that the whole preference store is emptied and not
    // just the keys of the sign-in.
    h.prefs().SetInt(PrefKeys::SOUND, 1);
    run.store().save("v1.42.99.abc");
    UserController::clearStoredSession(h.engine());
    EXPECT_TRUE(h.prefs().values().empty());
    EXPECT_EQ(SessionTokenStore::tokenIn(h.engine()), "");
    EXPECT_FALSE(std::filesystem::exists(run.store().file()));
}

}  // namespace
