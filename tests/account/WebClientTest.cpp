/*
 * Drives the web request managers against a recording HTTP layer instead of a network. A test
 * starts a request, inspects the recorded call's address, fields and headers, supplies an answer
 * with respond or fail, and then runs a frame so that the completion reaches its callback.
 * Requests also depend on stored state: a saved session decides the Authorization header, and a
 * stored push token triggers its own registration. That state therefore has to be set before the
 * step that is meant to read it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account/APIManager.h"
#include "account/PrefKeys.h"
#include "account/WebAPIManager.h"
#include "account/WebOperations.h"
#include "tests/account/AccountTestSupport.h"

namespace {

// Keeps what a completion delivered. status stays empty until the callback runs, so "not called
// yet" differs from "called with false".
struct Callback {
    std::optional<bool> status;
    std::string text;
    // The returned function holds a pointer to this object, so the Callback must outlive the
    // request it is handed to and must not be moved meanwhile.
    RequestData fn() {
        return [this](bool s, const std::string& t) {
            status = s;
            text = t;
        };
    }
};

std::string header(const RecordingHttp::Call& call, const std::string& name) {
    for (const auto& [key, value] : call.request.headers)
        if (key == name) return value;
    return "<none>";
}

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override { run.h.open("Splash"); }
    AccountRun run;
    // Refers into run, so run has to stay declared above it: members are initialised in
    // declaration order.
    Harness& h = run.h;
};

TEST_F(WebClientTest, ApiManagerAppendsTheDeviceFieldsAndHandsOnTheDecodedAnswer) {
    Callback done;
    APIManager::getInstance()->StartPostRequest(WebOperations::PAN_CARD("42", "ABCDE1234F", "a@b.in", "ASHA"),
                                                done.fn());
    auto& call = h.http().last();
    EXPECT_EQ(call.request.url, AccountRun::kApiUrl);
    // Vector equality checks order as well as presence: the form's own five fields come first,
    // then the four device fields.
    EXPECT_EQ(call.fieldNames(), (std::vector<std::string>{"TAG", "user_id", "pan_number", "email", "kyc_name",
                                                           "gameVersion", "device", "device_id", "device_os"}));
    EXPECT_EQ(call.field("gameVersion"), "1.0");
    EXPECT_EQ(call.field("device"), "test-device-0001");
    EXPECT_EQ(call.field("device_id"), "1");
    EXPECT_EQ(call.field("device_os"), "Android");
    EXPECT_GT(call.request.connectTimeoutSeconds, 0);
    EXPECT_GT(call.request.totalTimeoutSeconds, 0);

    // The message holds both escaped forms of a space, %20 and +, and both must be decoded before
    // the callback sees the text.
    h.http().respond(call, 200, R"({"status":"OK","message":"Saved%20for+you"})");
    // This tests whether the optional holds a value, not the bool inside it, so it proves the
    // callback has not run yet.
    EXPECT_FALSE(done.status) << "completions run on the frame loop";
    h.frame();
    ASSERT_TRUE(done.status);
    EXPECT_TRUE(*done.status);
    EXPECT_EQ(done.text, R"({"status":"OK","message":"Saved for you"})");
}

TEST_F(WebClientTest, ApiManagerReportsHttpErrorsAndTransportFailuresAsFailures) {
    Callback serverError, transport;
    APIManager::getInstance()->StartPostRequest(WebOperations::AADHAR_CARD("42", "1234", "a@b.in"), serverError.fn());
    // The body claims OK on purpose: the HTTP status has to win over it.
    h.http().respond(h.http().last(), 500, R"({"status":"OK"})");
    APIManager::getInstance()->StartBackgroundRequest(WebOperations::ADD_BANK("42", "n", "1", "b", "i"),
                                                      transport.fn());
    h.http().fail(h.http().last(), "Connection timed out");
    h.frame();
    // An empty optional does not equal false, so these comparisons also prove that both callbacks
    // ran.
    EXPECT_EQ(serverError.status, false);
    EXPECT_EQ(serverError.text, "HTTP error 500");
    EXPECT_EQ(transport.status, false);
    EXPECT_EQ(transport.text, "Connection timed out");
}

TEST_F(WebClientTest, VerificationServiceGetsTheRawFormWithoutDeviceFieldsOrSessionAndAnswersUndecoded) {
    // With a session saved first, the missing Authorization header below means it was withheld,
    // not that there was none to send.
    run.store().save("v1.42.99.secret");
    Callback done;
    WebAPIManager::getInstance()->StartPostRequest(WebOperations::AADHAR_VERIFICATION_PAGE,
                                                   WebOperations::AADHAR_VERIFICATION("1234", "a@b.in"), done.fn());
    auto& call = h.http().last();
    EXPECT_EQ(call.request.url, "https://verify.rummy.test/aadhar_verification.php");
    EXPECT_EQ(call.fieldNames(), (std::vector<std::string>{"aadhar_number", "email"}));
    EXPECT_EQ(header(call, "Authorization"), "<none>") << "our session is not handed to another service";
    h.http().respond(call, 200, R"({"status":"OK","message":"a%20b+c"})");
    h.frame();
    EXPECT_EQ(done.status, true);
    EXPECT_EQ(done.text, R"({"status":"OK","message":"a%20b+c"})");
}

TEST_F(WebClientTest, EveryWebApiRequestCarriesTheSessionAsABearerCredentialOnceThereIsOne) {
    APIManager::getInstance()->StartBackgroundRequest(WebOperations::PRE_ROOMS());
    EXPECT_EQ(header(h.http().last(), "Authorization"), "<none>");
    run.store().save("v1.42.99.secret");
    // The same operation is sent again, so the saved session is the only difference between the
    // two calls.
    APIManager::getInstance()->StartBackgroundRequest(WebOperations::PRE_ROOMS());
    EXPECT_EQ(header(h.http().last(), "Authorization"), "Bearer v1.42.99.secret");
}

TEST_F(WebClientTest, PushTokenIsRegisteredOnlyOnceOneIsStored) {
    EXPECT_EQ(h.http().lastWithTag("UPDATE_FCM"), nullptr) << "no token stored at start";
    h.platform().onTokenReceived.raise("push-1");
    EXPECT_EQ(h.prefs().GetString(PrefKeys::FCM_TOKEN), "push-1");
    auto* call = h.http().lastWithTag("UPDATE_FCM");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->fieldNames(),
              (std::vector<std::string>{"TAG", "fcm", "user_id", "gameVersion", "device", "device_id", "device_os"}));
    EXPECT_EQ(call->field("fcm"), "push-1");
    EXPECT_EQ(call->field("user_id"), "") << "USER_TOKEN is sent as stored; the session names the user";
    h.http().respond(*call, 200, "not even json");
    h.frame();  // the answer is ignored

    // A later screen's own copy of the manager sends nothing more.
    const auto before = h.http().calls().size();
    h.open("LoginScene");
    EXPECT_EQ(h.http().calls().size(), before);
}

TEST(WebClientStartTest, AStoredPushTokenIsRegisteredWhenTheManagerStarts) {
    AccountRun run;
    // The token must be in the preferences before the screen opens, because no token event is
    // raised here to trigger the registration.
    run.h.prefs().SetString(PrefKeys::FCM_TOKEN, "push-2");
    run.h.open("Splash");
    auto* call = run.h.http().lastWithTag("UPDATE_FCM");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->field("fcm"), "push-2");
}

}  // namespace
