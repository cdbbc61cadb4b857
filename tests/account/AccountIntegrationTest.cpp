/*
 * Drives the account screens end to end: typed text and taps become HTTP requests to an API server
 * that the fixture runs, and the tests then read the active screen, the popup, the preferences,
 * the session store and the server's own storage. Requests finish in real time while the engine
 * runs on virtual frames, so an action is followed by a wait that serves both until a condition
 * holds. The settings and the HTTP client have to be replaced before a screen sends anything. A
 * simulated restart works by putting a second session store on the same folder, so what survives
 * is what was written to disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "account/PrefKeys.h"
#include "account/UserController.h"
#include "link/GameDelegate.h"
#include "link/GameManager.h"
#include "server/api/OutboxOtpSender.h"
#include "server/api/Storage.h"
#include "server/auth/SessionToken.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/LocalApiServer.h"
#include "webclient/CurlHttp.h"

namespace {

// Given to the server and used again in SessionToken::verify, so a kept token passes only if it
// was signed with this server's secret.
constexpr const char* kSecret = "account-test-secret-0123456789-abcdefgh";

// The real web API server on 127.0.0.1, port 0, with a fresh database, and the real screens talking
// to it through the real HTTP client.
class AccountIntegrationTest : public ::testing::Test {
protected:
    // The run member has already filled the web settings with its own test address, so this has to
    // override it. The port is asked of the running server because it is not known beforehand.
    void SetUp() override {
        server_ = std::make_unique<LocalApiServer>(LocalApiServer::Options{kSecret});
        const auto port = server_->port();

        WebSettings& web = h.engine().service<WebSettings>();
        web.ApiURL = "http://127.0.0.1:" + std::to_string(port) + "/api/index.php";
        web.connectTimeoutSeconds = 5;
        web.totalTimeoutSeconds = 10;
        auto http = std::make_unique<webclient::CurlHttp>();
        // The engine takes ownership of the client, so a plain pointer is kept for wait() and
        // pending(). It must not be used once TearDown has given the engine a null client.
        curl_ = http.get();
        h.engine().setHttp(std::move(http));
    }

    void TearDown() override {
        // The engine holds the store by reference only. reread_ is declared after run and so
        // destroyed before the engine, which would be left with a dangling reference without this
        // call.
        if (reread_) h.engine().withdraw(*reread_);
        h.engine().setHttp(nullptr);
        server_->stop();
    }

    // Runs frames of virtual time until the condition holds or the real-time deadline passes.
    bool until(const std::function<bool()>& condition, double seconds = 15) {
        // The deadline uses the steady clock and not the harness's virtual time, because the
        // server answers at its own pace. A condition that already holds returns true without
        // running a frame.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // The transfers get their turn first and the frame follows, so the screens can act in
            // this round on what has arrived.
            curl_->wait(5);
            h.frame();
        }
        return true;
    }
    // For cases where no new screen or popup marks the end. The extra frame lets the screens
    // handle the last answer before the test looks at them; the result is false when requests are
    // still open at the deadline.
    bool quiet() {
        const bool done = until([this] { return curl_->pending() == 0; });
        h.frame();
        return done;
    }

    // Returns right after the tap with the request still under way, so the caller has to wait for
    // the outcome. Both password fields get the same text and the terms are ticked, which leaves
    // only the server to refuse.
    void signUpOnScreen(const std::string& name, const std::string& email, const std::string& mobile,
                        const std::string& password) {
        h.open("CreateAccount");
        h.type("CreateAccount/Canvas/PlayerName", name);
        h.type("CreateAccount/Canvas/MobileHolder/Mobile", mobile);
        h.type("CreateAccount/Canvas/Email", email);
        h.type("CreateAccount/Canvas/Password", password);
        h.type("CreateAccount/Canvas/ConfPassword", password);
        h.tap("CreateAccount/Canvas/TermsToggle");
        h.tap("CreateAccount/Canvas/CreateBtn");
    }

    // The login name may be the email address or the mobile number, as both go into the one
    // Nickname field. Like the sign-up helper it does not wait.
    void logInOnScreen(const std::string& loginName, const std::string& password) {
        h.open("LoginScene");
        h.type("LoginScene/Canvas/Nickname", loginName);
        h.type("LoginScene/Canvas/Password", password);
        h.tap("LoginScene/Canvas/LoginBtn");
    }

    // Opens the start screen as the next run would: the session is read back from its file.
    void restartAtSplash() {
        // A second restart in one test would destroy the store of the first in the assignment
        // below, so the engine has to let go of it before that.
        if (reread_) h.engine().withdraw(*reread_);
        // A new object on the same folder has no token in memory and depends on the file. It is
        // provided before Splash opens, because the start-up uses the stored session.
        reread_ = std::make_unique<SessionTokenStore>(run.folder());
        h.engine().provide(*reread_);
        h.open("Splash");
    }

    // The code of the newest line of the server's outbox, the gateway a real SMS provider would read.
    std::string lastOutboxCode() const {
        std::ifstream outbox(api::OutboxOtpSender::pathFor(server_->settings()));
        std::string line, last;
        while (std::getline(outbox, line))
            if (!line.empty()) last = line;
        // The searched text is 8 characters long, so the code starts at at + 8: a line holding
        // "code":"482130" gives 482130. A missing or empty outbox gives an empty string, which the
        // caller's length check catches.
        const auto at = last.find("\"code\":\"");
        return at == std::string::npos ? std::string() : last.substr(at + 8, 6);
    }

    // std::stoll throws on an empty or non-numeric ConnectionId, so call this only after a sign-up
    // or login has succeeded.
    std::int64_t userId() const { return std::stoll(UserController::getInstance()->ConnectionId); }

    AccountRun run;
    Harness& h = run.h;
    std::unique_ptr<LocalApiServer> server_;
    webclient::CurlHttp* curl_ = nullptr;
    std::unique_ptr<SessionTokenStore> reread_;
};

TEST_F(AccountIntegrationTest, SignUpLogInAndRestoreAtStartAgainstTheRealServer) {
    signUpOnScreen("Asha Rao", "asha@example.in", "9876543210", "pass-word-1");
    ASSERT_TRUE(until([this] { return run.inLobby(); })) << h.log().lines.size();
    const std::string id = h.prefs().GetString(PrefKeys::ConnectionId);
    ASSERT_FALSE(id.empty());
    const auto claims = SessionToken::verify(SessionTokenStore::tokenIn(h.engine()), kSecret, std::time(nullptr));
    ASSERT_TRUE(claims) << "the session issued at sign-up is kept";
    EXPECT_EQ(claims->userId, id);
    EXPECT_EQ(UserController::getInstance()->Name, "Asha Rao");
    // The session stays out of the stored preferences and the log.
    const std::string session = SessionTokenStore::tokenIn(h.engine());
    // Only values of type string can hold the token. Searching inside them also catches a token
    // that is part of a longer text.
    for (const auto& [key, value] : h.prefs().values()) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            EXPECT_EQ(text->find(session), std::string::npos) << key;
        }
    }
    EXPECT_FALSE(h.log().contains(session));

    // The same player logs in again by mobile number.
    run.store().clear();
    // The store was cleared just before, so the token verified below can only come from this
    // login.
    logInOnScreen("9876543210", "pass-word-1");
    ASSERT_TRUE(until([this] { return run.inLobby(); }));
    EXPECT_EQ(UserController::getInstance()->ConnectionId, id);
    EXPECT_TRUE(SessionToken::verify(SessionTokenStore::tokenIn(h.engine()), kSecret, std::time(nullptr)));

    // Next start: the stored id and session restore the player and the room server's address.
    restartAtSplash();
    ASSERT_TRUE(until([this] { return run.inLobby(); }));
    EXPECT_EQ(GameManager::getInstance()->ipAddress, "127.0.0.1");
    EXPECT_EQ(GameManager::getInstance()->port, 9933);
    EXPECT_EQ(GameManager::getInstance()->api_key, "room-key-for-tests");
    EXPECT_EQ(UserController::getInstance()->Email, "asha@example.in");

    // The full refresh works with the kept session and announces the record.
    int refreshes = 0;
    auto subscription = GameDelegate::onRefreshDone.subscribe([&] { ++refreshes; });
    // Set before Refresh() is called, because the refresh has to carry the push token to the
    // server.
    h.prefs().SetString(PrefKeys::FCM_TOKEN, "push-token-7");
    UserController::getInstance()->Refresh();
    ASSERT_TRUE(until([&] { return refreshes == 1; }));
    EXPECT_TRUE(UserController::getInstance()->status);
    EXPECT_EQ(UserController::getInstance()->REFFERAL_CODE.size(), 8u);
    // Reads the server's storage directly, which shows that the push token was saved and not
    // merely sent.
    EXPECT_EQ(server_->storage().findUserById(std::stoll(id))->fcmToken, "push-token-7");
}

TEST_F(AccountIntegrationTest, AWrongPasswordIsRefusedWithTheServersMessage) {
    // The account has to exist first, otherwise the refusal could be about an unknown address and
    // not about the password.
    signUpOnScreen("Asha Rao", "asha@example.in", "9876543210", "pass-word-1");
    ASSERT_TRUE(until([this] { return run.inLobby(); }));
    logInOnScreen("asha@example.in", "not-the-password");
    ASSERT_TRUE(until([this] { return h.popup().shown; }));
    EXPECT_EQ(h.popup().title, "Error");
    EXPECT_FALSE(h.popup().description.empty());
    EXPECT_EQ(h.engine().activeScreen(), "LoginScene");
    EXPECT_FALSE(h.shown("LoginScene/Canvas/Loading"));
}

TEST_F(AccountIntegrationTest, ADuplicateSignUpIsRefusedByTheDetailsCheck) {
    signUpOnScreen("Asha Rao", "asha@example.in", "9876543210", "pass-word-1");
    ASSERT_TRUE(until([this] { return run.inLobby(); }));
    // Only the email address repeats. Name, mobile and password all differ, so the refusal can
    // have no other cause.
    signUpOnScreen("Other", "asha@example.in", "9123456789", "pass-word-2");
    ASSERT_TRUE(until([this] { return h.popup().shown; }));
    EXPECT_EQ(h.popup().description, "This email address is already registered.");
    EXPECT_EQ(h.engine().activeScreen(), "CreateAccount");
}

TEST_F(AccountIntegrationTest, AnInactiveAccountCannotLogInAndIsSignedOutAtStart) {
    signUpOnScreen("Asha Rao", "asha@example.in", "9876543210", "pass-word-1");
    ASSERT_TRUE(until([this] { return run.inLobby(); }));
    const auto id = userId();
    // Changed directly in the server's storage, so the client learns of it only when it next asks.
    ASSERT_TRUE(server_->storage().setUserActive(id, false));

    // Start-up with the stored id and session: the server says the account is off.
    restartAtSplash();
    // The player stays on Splash in this case, so there is no screen change to wait for; the end
    // of the requests is the signal.
    ASSERT_TRUE(quiet());
    EXPECT_EQ(h.engine().activeScreen(), "Splash");
    EXPECT_TRUE(h.prefs().values().empty());
    EXPECT_EQ(SessionTokenStore::tokenIn(h.engine()), "");
    // The file has to be gone too, since a token cleared only in memory would come back at the
    // next start.
    EXPECT_FALSE(std::filesystem::exists(reread_->file()));
    EXPECT_TRUE(h.shown("Splash/Canvas/Choices/LoginBtn"));

    logInOnScreen("asha@example.in", "pass-word-1");
    ASSERT_TRUE(until([this] { return h.popup().shown; }));
    EXPECT_NE(h.popup().description.find("inactive"), std::string::npos) << h.popup().description;
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "");
}

TEST_F(AccountIntegrationTest, AForgottenPasswordIsResetWithTheCodeTextedToTheRegisteredMobile) {
    signUpOnScreen("Asha Rao", "asha@example.in", "9876543210", "pass-word-1");
    ASSERT_TRUE(until([this] { return run.inLobby(); }));
    run.store().clear();

    h.open("LoginScene");
    h.tap("LoginScene/Canvas/ForgetPasswordBtn");
    const std::string forgot = "LoginScene/Canvas/ForgetPasswordPanel/Box/";
    h.type(forgot + "Email", "asha@example.in");
    h.type(forgot + "Mobile", "9876543210");
    h.tap(forgot + "SendBtn");
    const std::string reset = "LoginScene/Canvas/ResetPasswordPanel/Box/";
    ASSERT_TRUE(until([&] { return h.shown(reset + "Otp"); })) << h.popup().description;
    // Read only after the reset panel is up, because before the server's answer the outbox may not
    // hold the line yet.
    const std::string code = lastOutboxCode();
    ASSERT_EQ(code.size(), 6u);

    // A wrong code first: the server says so and the password stays.
    h.type(reset + "Otp", code == "000000" ? "111111" : "000000");
    h.type(reset + "NewPassword", "new-pass-2");
    h.type(reset + "ConfPassword", "new-pass-2");
    h.tap(reset + "SendBtn");
    ASSERT_TRUE(until([&] { return h.popup().shown; }));
    EXPECT_EQ(h.popup().description, "The OTP is wrong.");
    run.dismissPopup();

    // Only the code is typed again; the two password fields still hold new-pass-2 from the refused
    // attempt.
    h.type(reset + "Otp", code);
    h.tap(reset + "SendBtn");
    // The title is part of the condition because an error popup would satisfy shown as well.
    ASSERT_TRUE(until([&] { return h.popup().shown && h.popup().title == "Success"; })) << h.popup().description;
    run.dismissPopup();

    logInOnScreen("asha@example.in", "pass-word-1");
    ASSERT_TRUE(until([this] { return h.popup().shown; }));
    EXPECT_FALSE(run.inLobby()) << "the old password no longer opens the account";
    run.dismissPopup();
    logInOnScreen("asha@example.in", "new-pass-2");
    ASSERT_TRUE(until([this] { return run.inLobby(); })) << h.popup().description;
}

TEST_F(AccountIntegrationTest, AServerThatIsGoneBringsTheSpinnersDown) {
    // TearDown stops the server a second time, so stop() has to accept a repeated call.
    server_->stop();
    logInOnScreen("asha@example.in", "pass-word-1");
    // Checked before the wait, which would otherwise pass at once if the indicator had never come
    // up.
    ASSERT_TRUE(h.shown("LoginScene/Canvas/Loading"));
    ASSERT_TRUE(until([this] { return !h.shown("LoginScene/Canvas/Loading"); }));
    EXPECT_FALSE(h.popup().shown);

    // Written by hand as there is no server to sign up with. With an id stored, the start screen
    // treats the player as a returning one.
    h.prefs().SetString(PrefKeys::ConnectionId, "42");
    restartAtSplash();
    ASSERT_TRUE(until([this] { return !h.shown("Splash/Canvas/View/Loading"); }));
    EXPECT_TRUE(h.shown("Splash/Canvas/Choices/LoginBtn"));
    EXPECT_EQ(h.prefs().GetString(PrefKeys::ConnectionId), "42") << "a lost network does not sign anyone out";
}

}  // namespace
