/*
 * Tests the login screen with a scripted HTTP client: a test fills the form, taps the button,
 * inspects the captured request, then supplies the answer itself and runs a frame so the screen
 * can act on it. No answer arrives unasked, so the state between request and answer can be checked
 * as well. Results are read from the active screen, the popup, the preferences, the session store
 * and UserController. The fixture opens the screen beforehand; the last tests build their own run,
 * because a stored session or a missing lobby has to be arranged before that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/LoginScript.h"
#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "link/GameController.h"
#include "tests/account/AccountTestSupport.h"

namespace {

using json = nlohmann::json;

constexpr const char* kCanvas = "LoginScene/Canvas";
// Input problems found on the device appear in this panel, while refusals from the server go to
// the shared popup, so tests must look in the right one.
constexpr const char* kError = "LoginScene/Canvas/ErrorPanel";
constexpr const char* kErrorText = "LoginScene/Canvas/ErrorPanel/Box/Message";
constexpr const char* kLoading = "LoginScene/Canvas/Loading";

// Numbers travel as text, so the screen has to parse fields such as coin. Tests take a copy and
// spoil or erase one field, which keeps the rest of the record valid.
json loginRecord() {
    return {{"id", "42"},
            {"name", "Asha Rao"},
            {"email", "asha@example.in"},
            {"mobile", "9876543210"},
            {"state", "Kerala"},
            {"coin", "75.50"},
            {"parent_id", "0"},
            {"image", ""},
            {"session_token", "v1.42.1999999999.fresh"}};
}

class LoginSceneTest : public ::testing::Test {
protected:
    void SetUp() override { h.open("LoginScene"); }
    // Does not answer the request. It stays open in the scripted client until the test responds,
    // and with invalid input there is none at all.
    void fillAndLogin(const std::string& name, const std::string& secret) {
        h.type("LoginScene/Canvas/Nickname", name);
        h.type("LoginScene/Canvas/Password", secret);
        h.tap("LoginScene/Canvas/LoginBtn");
    }

    // h refers into run, so run has to be declared first to be constructed before it and destroyed
    // after it.
    AccountRun run;
    Harness& h = run.h;
};

TEST_F(LoginSceneTest, StartsQuietWithTheLocationGatePassed) {
    EXPECT_FALSE(h.shown(kLoading));
    EXPECT_FALSE(h.shown("LoginScene/Canvas/ForgetPasswordPanel"));
    EXPECT_FALSE(h.shown(kError));
    EXPECT_FALSE(h.shown("LoginScene/Canvas/Location/PopUpContainer"));
    // Nothing has been tapped so far, so opening the screen alone has to lead to these values.
    EXPECT_EQ(h.prefs().GetInt(PrefKeys::POSTER), 1);
    EXPECT_EQ(h.platform().targetFrameRate, 30);
    EXPECT_TRUE(h.node(kCanvas).getComponent<Pellora::LoginScript>()->locationIsValid);
    h.pressBack();
    EXPECT_EQ(h.engine().activeScreen(), "LoginScene") << "the back key does nothing here";
    EXPECT_EQ(h.platform().quits, 0);
}

TEST_F(LoginSceneTest, EmptyFieldsAreReportedInOrderInTheErrorPanelAndNothingIsSent) {
    // Both fields are empty but only the name is complained about, which shows that it is checked
    // before the password.
    fillAndLogin("", "");
    EXPECT_TRUE(h.shown(kError));
    EXPECT_EQ(h.text(kErrorText), "Please enter your registered Email Address or Mobile Number.");
    h.tap("LoginScene/Canvas/ErrorPanel/Box/CloseBtn");
    EXPECT_FALSE(h.shown(kError));
    fillAndLogin("asha@example.in", "");
    EXPECT_EQ(h.text(kErrorText), "Please enter your password.");
    // Counts the calls of both attempts together, so neither may have sent anything.
    EXPECT_EQ(h.http().calls().size(), 0u);
    EXPECT_FALSE(h.shown(kLoading));
}

TEST_F(LoginSceneTest, ASuccessfulLoginSignsThePlayerInAndOpensTheLobby) {
    fillAndLogin("9876543210", "pass-word-1");
    auto& call = h.http().last();
    EXPECT_EQ(call.request.url, AccountRun::kApiUrl);
    // Compares the whole list, so an additional, missing or reordered field fails the test.
    EXPECT_EQ(call.fieldNames(), (std::vector<std::string>{"TAG", "email", "password"}));
    EXPECT_EQ(call.field("TAG"), "LOGIN");
    EXPECT_EQ(call.field("email"), "9876543210") << "a mobile number goes in the field \"email\" too";
    EXPECT_EQ(call.field("password"), "pass-word-1");
    EXPECT_TRUE(h.shown(kLoading));

    run.answer("LOGIN", envelope("OK", json::array({loginRecord()}), "Login successful."));
    EXPECT_TRUE(run.inLobby());
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "42");
    const UserController* user = UserController::getInstance();
    EXPECT_EQ(user->ConnectionId, "42");
    EXPECT_EQ(user->Name, "Asha Rao");
    EXPECT_EQ(user->RealName, "Asha Rao");
    EXPECT_EQ(user->Email, "asha@example.in");
    EXPECT_EQ(user->Mobile, "9876543210");
    EXPECT_EQ(user->State, "Kerala");
    // The text "75.50" has to arrive as the number 75.5 in two places, the user record and the
    // static balance in GameController.
    EXPECT_FLOAT_EQ(user->Coin, 75.5f);
    EXPECT_FLOAT_EQ(Pellora::GameController::coin, 75.5f);

    // The session is kept in its own store, never among the preferences or in the log.
    EXPECT_EQ(run.store().token(), "v1.42.1999999999.fresh");
    // Looks for the last part of the token only, so a cut-off copy that still ends in it is found
    // as well as the whole.
    for (const auto& [key, value] : h.prefs().values()) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            EXPECT_EQ(text->find("fresh"), std::string::npos) << key;
        }
    }
    EXPECT_FALSE(h.log().contains("v1.42.1999999999.fresh"));
    EXPECT_FALSE(h.log().contains("pass-word-1"));
}

TEST_F(LoginSceneTest, ARefusalShowsTheServersMessageAndKeepsTheForm) {
    fillAndLogin("asha@example.in", "wrong");
    run.answer("LOGIN", envelope("FAILED", json::array(), "Invalid login details."));
    EXPECT_FALSE(run.inLobby());
    EXPECT_FALSE(h.shown(kLoading));
    const auto popup = h.popup();
    EXPECT_TRUE(popup.shown);
    EXPECT_EQ(popup.title, "Error");
    EXPECT_EQ(popup.description, "Invalid login details.");
    EXPECT_EQ(h.text("LoginScene/Canvas/Nickname"), "asha@example.in");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "");

    // The popup covers the login screen and has to be closed before the button under it can be
    // tapped again.
    h.tap("PopUp/Panel/Box/CloseBtn");
    fillAndLogin("asha@example.in", "wrong");
    // The answer is valid JSON but has no status, message or data, which tests the values the
    // screen falls back to.
    run.answer("LOGIN", json::object());
    EXPECT_EQ(h.popup().description, "") << "no status is a failure, and no message an empty text";
}

TEST_F(LoginSceneTest, AnAnswerWithAnErrorStatusButAnOkEnvelopeIsASuccess) {
    fillAndLogin("asha@example.in", "pass-word-1");
    // The status in the envelope decides, not the HTTP code: a 500 with a readable OK envelope
    // still logs the player in.
    run.answer("LOGIN", envelope("OK", json::array({loginRecord()})), 500);
    EXPECT_TRUE(run.inLobby());
}

TEST_F(LoginSceneTest, NetworkErrorsAndUnreadableAnswersBringTheIndicatorDownAndShowNothing) {
    fillAndLogin("asha@example.in", "pass-word-1");
    // The request fails in transport here, with no answer at all; the next attempt gets an answer
    // whose body is not JSON. Both have to end the same way.
    h.http().fail(h.http().last(), "Connection refused");
    h.frame();
    EXPECT_FALSE(h.shown(kLoading)) << "the player can try again";
    EXPECT_FALSE(h.popup().shown);

    // The form still holds the name and password, so a tap alone sends the login again.
    h.tap("LoginScene/Canvas/LoginBtn");
    h.http().respondLast("Service Unavailable", 503);
    h.frame();
    EXPECT_FALSE(h.shown(kLoading));
    EXPECT_FALSE(h.popup().shown);

    auto record = loginRecord();
    // The other fields stay valid, so anything stored before the balance was parsed would show up
    // in the checks below. The record has to be applied as a whole or not at all.
    record["coin"] = "n/a";
    h.tap("LoginScene/Canvas/LoginBtn");
    run.answer("LOGIN", envelope("OK", json::array({record})));
    EXPECT_FALSE(run.inLobby());
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "") << "nothing is changed after a bad number";
    EXPECT_EQ(run.store().token(), "");
}

TEST_F(LoginSceneTest, AnAnswerForAScreenThatWasLeftIsDropped) {
    fillAndLogin("asha@example.in", "pass-word-1");
    // The reference is kept so that this call can still be answered after its screen has gone.
    auto& call = h.http().last();
    h.tap("LoginScene/Canvas/BackBtn");
    EXPECT_EQ(h.engine().activeScreen(), "Splash");
    EXPECT_TRUE(call.cancelled);
    // Answers the cancelled call anyway with a valid login, because a late answer must neither
    // open the lobby nor store an id.
    h.http().respond(call, 200, envelope("OK", json::array({loginRecord()})).dump());
    h.frame();
    EXPECT_EQ(h.engine().activeScreen(), "Splash");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "");
}

TEST_F(LoginSceneTest, LinksAndPanels) {
    h.tap("LoginScene/Canvas/TermsBtn");
    h.tap("LoginScene/Canvas/PrivacyBtn");
    EXPECT_EQ(h.platform().openedUrls, (std::vector<std::string>{"https://help.rummy.test/terms-of-use.php",
                                                                 "https://help.rummy.test/privacy-policy.php"}));
    h.tap("LoginScene/Canvas/ForgetPasswordBtn");
    EXPECT_TRUE(h.shown("LoginScene/Canvas/ForgetPasswordPanel"));
    // The opened panel has to be the last child of the canvas: among 8 children its index would be
    // 7.
    EXPECT_EQ(h.node("LoginScene/Canvas/ForgetPasswordPanel").siblingIndex(),
              static_cast<int>(h.node(kCanvas).childCount()) - 1);
    h.tap("LoginScene/Canvas/ForgetPasswordPanel/Box/CloseBtn");
    EXPECT_FALSE(h.shown("LoginScene/Canvas/ForgetPasswordPanel"));
    h.tap("LoginScene/Canvas/SignUpBtn");
    EXPECT_EQ(h.engine().activeScreen(), "CreateAccount");
}

}  // namespace

namespace {

TEST(LoginSessionTest, ASignInWithoutASessionForgetsThePreviousPlayersOne) {
    AccountRun run;
    // Saved before the screen opens, to stand for a player who used this device earlier.
    run.store().save("v1.7.99.previous-player");
    run.h.open("LoginScene");
    run.h.type("LoginScene/Canvas/Nickname", "asha@example.in");
    run.h.type("LoginScene/Canvas/Password", "pass-word-1");
    run.h.tap("LoginScene/Canvas/LoginBtn");
    // The single header is the one for the stored session. The request body carries only the login
    // fields.
    EXPECT_EQ(run.h.http().last().request.headers.size(), 1u) << "the stored session still goes with the request";
    auto record = loginRecord();
    // Without a token in the answer the old one has to be dropped, otherwise later requests would
    // carry the new player's id with the previous player's session.
    record.erase("session_token");
    run.answer("LOGIN", envelope("OK", json::array({record})));
    EXPECT_TRUE(run.inLobby());
    EXPECT_EQ(SessionTokenStore::tokenIn(run.h.engine()), "");
}

TEST(LoginSessionTest, WithoutALobbyToOpenTheLoginScreenStaysUp) {
    // The argument leaves RummyLobby unregistered, so the login itself succeeds and only the
    // change of screen fails.
    AccountRun run(false);
    run.h.open("LoginScene");
    run.h.type("LoginScene/Canvas/Nickname", "asha@example.in");
    run.h.type("LoginScene/Canvas/Password", "pass-word-1");
    run.h.tap("LoginScene/Canvas/LoginBtn");
    run.answer("LOGIN", envelope("OK", json::array({loginRecord()})));
    // answer() has already run one frame; a second makes sure that a delayed change of screen
    // would show.
    run.h.frame();
    EXPECT_EQ(run.h.engine().activeScreen(), "LoginScene");
    EXPECT_TRUE(run.h.log().contains("there is no screen named RummyLobby"));
}

}  // namespace
