#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "account/AppLoading.h"
#include "account/PrefKeys.h"
#include "account/Splash.h"
#include "account/UserController.h"
#include "link/GameController.h"
#include "link/GameManager.h"
#include "tests/account/AccountTestSupport.h"

namespace {

using json = nlohmann::json;

constexpr const char* kView = "Splash/Canvas/View";
constexpr const char* kLoading = "Splash/Canvas/View/Loading";

class SplashTest : public ::testing::Test {
protected:
    // A player signed in on an earlier run: the id and the session are stored.
    void storePlayer() {
        h.prefs().SetString(PrefKeys::ConnectionId, "42");
        // A setting unrelated to the sign-in, so that a test can tell whether a restore leaves the
        // other preferences alone.
        h.prefs().SetInt(PrefKeys::SOUND, 1);
        run.store().save("v1.42.99.old");
    }
    // Looked up anew at each use, because a test may open the screen again. The node and its
    // component have to exist, so the screen must be open.
    Splash& splash() { return *h.node("Splash/Canvas").getComponent<Splash>(); }

    AccountRun run;
    Harness& h = run.h;
};

TEST_F(SplashTest, VibrationStartsOnButAPlayersOwnChoiceOutlivesTheLaunch) {
    for (const int chosen : {0, 1}) {
        SCOPED_TRACE("VIBRATION " + std::to_string(chosen));
        h.prefs().SetInt(PrefKeys::VIBRATION, chosen);
        h.open("Splash");
        EXPECT_EQ(h.prefs().GetInt(PrefKeys::VIBRATION), chosen);
    }
    h.prefs().DeleteKey(PrefKeys::VIBRATION);
    h.open("Splash");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::VIBRATION), 1) << "a player who never chose has it on";
}

TEST_F(SplashTest, WithoutAStoredPlayerTheChoicesShowAndNothingIsSent) {
    h.open("Splash");
    EXPECT_FALSE(h.shown(kView));
    EXPECT_TRUE(h.shown("Splash/Canvas/Choices/LoginBtn"));
    EXPECT_EQ(h.http().calls().size(), 0u);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::POSTER), 1);
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::VIBRATION), 1);

    h.tap("Splash/Canvas/Choices/SignUpBtn");
    EXPECT_EQ(h.engine().activeScreen(), "CreateAccount");
    h.tap("CreateAccount/Canvas/BackBtn");
    h.tap("Splash/Canvas/Choices/LoginBtn");
    EXPECT_EQ(h.engine().activeScreen(), "LoginScene");

    // Set by hand before the screen opens a second time, since a value of 0 left from the first
    // start would prove nothing.
    UserController::getInstance()->isWinner = 1;
    h.open("Splash");
    EXPECT_EQ(UserController::getInstance()->isWinner, 0) << "each start clears the winner popup";
}

TEST_F(SplashTest, AStoredPlayerIsRestoredAndGoesStraightToTheLobby) {
    storePlayer();
    h.open("Splash");
    ASSERT_TRUE(h.shown(kLoading));
    auto& call = h.http().last();
    EXPECT_EQ(call.fieldNames(), (std::vector<std::string>{"TAG", "id"}));
    EXPECT_EQ(call.field("TAG"), "USER_INFO");
    EXPECT_EQ(call.field("id"), "42");
    // The stored token goes out as a bearer header and not among the form fields checked above.
    EXPECT_EQ(call.request.headers,
              (std::vector<std::pair<std::string, std::string>>{{"Authorization", "Bearer v1.42.99.old"}}));

    run.answer("USER_INFO", envelope("OK", json::array({fullUserRecord()})));
    EXPECT_TRUE(run.inLobby());
    const UserController* user = UserController::getInstance();
    EXPECT_EQ(user->ConnectionId, "42");
    EXPECT_EQ(user->Name, "Asha Rao");
    EXPECT_EQ(user->RealName, "Asha Rao");
    EXPECT_EQ(user->Email, "asha@example.in");
    EXPECT_EQ(user->Mobile, "9876543210");
    EXPECT_FLOAT_EQ(user->Coin, 150.5f);
    EXPECT_FLOAT_EQ(user->Deposite, 100.25f);
    EXPECT_EQ(user->Free_coin, 30);
    EXPECT_EQ(user->FirstPayment, 1);
    EXPECT_EQ(user->ACCESS_TOKEN, "page-token");
    EXPECT_EQ(user->REFFERAL_CODE, "REF42");
    EXPECT_EQ(GameManager::getInstance()->ipAddress, "10.0.0.5");
    EXPECT_EQ(GameManager::getInstance()->port, 9933);
    EXPECT_EQ(GameManager::getInstance()->api_key, "room-key");
    // The answer brings its own token, which replaces the "old" one sent with the request.
    EXPECT_EQ(run.store().token(), "v1.42.99.renewed");
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::SOUND), 1) << "a restore keeps the settings";
}

TEST(SplashRestoreTest, ARefusedRestoreSignsThePlayerOutSilently) {
    // Three forms of refusal: a refused envelope with an inactive record, an accepted envelope
    // whose record has status "0", and a refused envelope with no record at all. The second shows
    // that an OK envelope alone is not enough to restore a player.
    for (const json& refusal : {envelope("FAILED", json::array({{{"id", "42"}, {"status", "0"}}}), "inactive"),
                                envelope("OK", json::array({[] {
                                             auto record = fullUserRecord();
                                             record["status"] = "0";
                                             return record;
                                         }()})),
                                envelope("FAILED", json::array(), "Your session has expired.")}) {
        // A new run for each refusal, because the one before has wiped the preferences and the
        // token.
        AccountRun fresh;
        fresh.h.prefs().SetString(PrefKeys::ConnectionId, "42");
        fresh.h.prefs().SetInt(PrefKeys::SOUND, 1);
        fresh.store().save("v1.42.99.old");
        fresh.h.open("Splash");
        fresh.answer("USER_INFO", refusal);
        EXPECT_FALSE(fresh.inLobby()) << refusal.dump();
        EXPECT_TRUE(fresh.h.prefs().values().empty()) << "every preference goes, the settings too";
        EXPECT_EQ(SessionTokenStore::tokenIn(fresh.h.engine()), "");
        EXPECT_FALSE(fresh.h.shown(kView));
        EXPECT_FALSE(fresh.h.shown(kLoading));
        EXPECT_FALSE(fresh.h.popup().shown) << "nothing is shown";
        EXPECT_EQ(fresh.h.text("Splash/Canvas/Choices/MessageNew"), "") << "a refusal is not a connection problem";
    }
}

TEST(SplashRestoreTest, ARestoreThatCannotBeCompletedShowsTheChoicesAndKeepsThePlayerStored) {
    // Each outcome is a function on the run, so the loop below can prepare the screen first and
    // then let the pending request end in its own way.
    const auto failNetwork = [](AccountRun& r) {
        r.h.http().fail(r.h.http().last(), "Could not connect");
        r.h.frame();
    };
    const auto notJson = [](AccountRun& r) {
        r.h.http().respondLast("<html>502</html>", 502);
        r.h.frame();
    };
    // A server that failed has not refused the player, whatever its envelope says.
    const auto serverFault = [](AccountRun& r) {
        r.answer("USER_INFO", envelope("FAILED", json::array(), "The server is busy. Please try again."), 503);
    };
    const auto badNumber = [](AccountRun& r) {
        auto record = fullUserRecord();
        // Parsing fails although the envelope says OK, so this counts as trouble on the server's
        // side, and the stored id must stay for the next start.
        record["coin"] = "lots";
        r.answer("USER_INFO", envelope("OK", json::array({record})));
    };
    struct Case {
        const char* name;
        std::function<void(AccountRun&)> outcome;
        const char* reason;
    };
    // Only a request that got no answer gives kUnreachable; the three that were answered, however
    // badly, give kServerTrouble.
    for (const Case& c :
         {Case{"no network", failNetwork, Splash::kUnreachable}, Case{"not JSON", notJson, Splash::kServerTrouble},
          Case{"server fault", serverFault, Splash::kServerTrouble},
          Case{"bad number", badNumber, Splash::kServerTrouble}}) {
        SCOPED_TRACE(c.name);
        AccountRun fresh;
        // The id alone is stored, without a session token. That is enough for Splash to send the
        // restore that each outcome then ends.
        fresh.h.prefs().SetString(PrefKeys::ConnectionId, "42");
        fresh.h.open("Splash");
        c.outcome(fresh);
        EXPECT_FALSE(fresh.inLobby());
        EXPECT_FALSE(fresh.h.shown(kLoading)) << "the spinner does not turn for good";
        EXPECT_TRUE(fresh.h.shown("Splash/Canvas/Choices/LoginBtn"));
        EXPECT_EQ(fresh.h.prefs().GetString(PrefKeys::ConnectionId), "42");
        // The id stays in the preferences for a later start, but the record in memory must not
        // look signed in.
        EXPECT_EQ(UserController::getInstance()->ConnectionId, "");
        // The player is told why the choices came up instead of the lobby.
        EXPECT_TRUE(fresh.h.shown("Splash/Canvas/Choices/MessageNew"));
        EXPECT_EQ(fresh.h.text("Splash/Canvas/Choices/MessageNew"), c.reason);
    }
}

TEST(SplashRestoreTest, AnUnreachableServerAtStartIsSaidOnTheRealScreenAndSigningInStillWorks) {
    AccountRun fresh;
    fresh.h.prefs().SetString(PrefKeys::ConnectionId, "42");
    fresh.store().save("v1.42.99.old");
    fresh.h.open("Splash");
    EXPECT_EQ(fresh.h.text("Splash/Canvas/Choices/MessageNew"), "") << "nothing is said while it loads";
    fresh.h.http().fail(fresh.h.http().last(), "Couldn't connect to server");
    fresh.h.advance(1);
    // The full text is written out here instead of using the constant, so a change to the wording
    // shows up.
    EXPECT_EQ(fresh.h.text("Splash/Canvas/Choices/MessageNew"),
              "Can't reach the server. Check your connection and try again.");
    EXPECT_EQ(SessionTokenStore::tokenIn(fresh.h.engine()), "v1.42.99.old") << "the player is not signed out";

    // The choices under the message still take the player on.
    fresh.h.tap("Splash/Canvas/Choices/LoginBtn");
    EXPECT_EQ(fresh.h.engine().activeScreen(), "LoginScene");
}

TEST_F(SplashTest, SpinnerTurnsEveryFixedStepTheLabelCyclesAndBackQuits) {
    storePlayer();
    h.open("Splash");
    const float start = h.node(kLoading).rotation;
    h.advance(0.2);  // ten fixed steps
    // Fifty over ten steps makes 5 a step. The tolerance of 5.01 lets one step more or less fall
    // within the 0.2 seconds, with a little room for rounding.
    EXPECT_NEAR(h.node(kLoading).rotation - start, 50.0f, 5.01f);

    const std::string label = "Splash/Canvas/View/LoadingPanel/Label";
    ASSERT_TRUE(h.shown(label));
    std::vector<std::string> seen{h.text(label)};
    // The first sample was taken at about 0.2 seconds, the others follow at 0.7, 1.2 and 1.7. The
    // label gains a dot at each and starts over after three.
    for (int i = 0; i < 3; ++i) {
        h.advance(0.5);
        seen.push_back(h.text(label));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading."}));

    h.pressBack();
    EXPECT_EQ(h.platform().quits, 1);

    // A screen that brings a second label keeps the first one.
    auto& second = h.node("Splash/Canvas").addChild("SecondLabel");
    second.addComponent<AppLoading>();
    // The newcomer's node is gone after this frame, so the reference second must not be used from
    // here on.
    h.frame();
    EXPECT_EQ(h.tryNode("Splash/Canvas/SecondLabel"), nullptr);
    EXPECT_NE(h.tryNode("Splash/Canvas/View"), nullptr);
}

TEST_F(SplashTest, ExternalSignInFillsTheRecordOrShowsTheErrorLine) {
    h.open("Splash");
    // The id comes with a coin that does not parse. The amount has to be checked before the id is
    // stored, or the next start would try to restore this player.
    splash().updateMessage(R"({"id":"7","name":"Ravi","email":"r@x.in","mobile":"9000000000","state":"Goa",
                               "coin":"abc","parent_id":"0"})");
    EXPECT_EQ(h.text("Splash/Canvas/Choices/MessageNew"),
              "There is an error. Please try again! coin is not an amount: \"abc\"");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "");
    splash().updateMessage("not json");
    // Searching from position 0 only makes this a test of the prefix; the parser's own wording
    // after it is left open.
    EXPECT_EQ(h.text("Splash/Canvas/Choices/MessageNew").rfind("There is an error. Please try again! ", 0), 0u);

    splash().updateMessage(R"({"id":"7","name":"Ravi","email":"r@x.in","mobile":"9000000000","state":"Goa",
                               "coin":"12.5","parent_id":"3","image":"x","password":"never"})");
    // The record is handed in directly, without the answer helper, so the test runs a frame itself
    // before looking for the lobby.
    h.frame();
    EXPECT_TRUE(run.inLobby());
    const UserController* user = UserController::getInstance();
    EXPECT_EQ(user->ConnectionId, "7");
    EXPECT_EQ(user->State, "Goa");
    EXPECT_EQ(user->RealName, "Ravi");
    EXPECT_FLOAT_EQ(Pellora::GameController::coin, 12.5f);
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "7");
}

}  // namespace
