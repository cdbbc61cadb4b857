/*
 * Drives the payment page inside one process: a test starts a service on an SQLite file, signs up
 * users through the form API, opens the page with a signed token and posts back the form token
 * found in its HTML. The service reads the time through a lambda over now_, so moving that field
 * ages tokens and pages without waiting. start must run before the other helpers, because it
 * creates the storage and the service they use. Balances are read straight from the storage, not
 * from a reply.
 */
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "server/api/ApiService.h"
#include "server/api/HandlerContext.h"
#include "server/api/SqliteStorage.h"
#include "server/auth/SessionToken.h"
#include "tests/support/PageClient.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// The payment page under the operator's settings and the server's clock, handed requests without a
// socket so that time can pass at will.
class PaymentSettingsTest : public ::testing::Test {
protected:
    // Overwrites the token secret whatever the caller loaded, and keeps the result in settings_,
    // so that pageToken signs with the same secret the service is given.
    void start(api::ApiSettings settings) {
        settings.tokenSecret = std::string("unit-test-secret-0123456789-abcdefghij");
        // Low password hashing costs keep the sign-ups quick.
        settings.passwordOpsLimit = 1;
        settings.passwordMemLimit = 8192;
        settings_ = settings;
        storage_ = std::make_unique<api::SqliteStorage>(folder_.file("api.sqlite"));
        // The lambda captures this and reads now_ at each call, so a later change of now_ takes
        // effect at once.
        service_ = std::make_unique<api::ApiService>(settings_, *storage_, [this] { return now_; });
    }
    void TearDown() override {
        // The service goes first because it was handed a reference to the storage. Both go before
        // folder_, which holds the database file.
        service_.reset();
        storage_.reset();
    }

    // Returns the new user's id as text. If the first data entry has no id the result is empty,
    // and std::stoll then throws in the caller.
    std::string signUp(const std::string& name, const std::string& mobile, const std::string& referral = "") {
        const auto reply = service_->handle({"POST", "/api/index.php", "application/x-www-form-urlencoded", "",
                                             PageClient::form({{"TAG", "SIGNUP"},
                                                               {"name", name},
                                                               {"email", name + "@example.in"},
                                                               {"password", "pass-word-1"},
                                                               {"mobile", mobile},
                                                               {"refralCode", referral}})});
        return nlohmann::json::parse(reply.body)["data"][0].value("id", "");
    }
    // Signs the token here instead of asking the service for one. It ends kPageTokenSeconds after
    // the current now_, so a token made before a clock change keeps its old end.
    std::string pageToken(const std::string& id) const {
        return SessionToken::issue(id, now_ + api::HandlerContext::kPageTokenSeconds,
                                   api::HandlerContext::pageTokenSecret(settings_.tokenSecret));
    }
    // The coin text is in whole rupees, while balances are in paise: "500" here ends up as 50000.
    api::ApiReply open(const std::string& id, const std::string& coin, const std::string& token) {
        return service_->handle(
            {"GET", "/app_payment.php?" + PageClient::form({{"coin", coin}, {"username", id}, {"token", token}}), "",
             "", ""});
    }
    // Posts neither amount nor user: the form token taken from the page has to carry them. A page
    // without a form token is reported, but the request is still sent with an empty one.
    api::ApiReply pay(const api::ApiReply& page, const std::string& token) {
        std::string form;
        RE2::PartialMatch(page.body, R"re(name="form_token" value="([A-Za-z0-9_-]+)")re", &form);
        EXPECT_FALSE(form.empty()) << page.body;
        return service_->handle({"POST", "/app_payment.php", "application/x-www-form-urlencoded", "",
                                 PageClient::form({{"form_token", form}, {"token", token}, {"action", "pay"}})});
    }
    std::int64_t balance(const std::string& id) { return storage_->findUserById(std::stoll(id))->coinPaise; }

    TemporaryFolder folder_{"rummy-payment-settings"};
    api::ApiSettings settings_;
    std::unique_ptr<api::SqliteStorage> storage_;
    std::unique_ptr<api::ApiService> service_;
    std::int64_t now_ = 1'760'000'000;
};

TEST_F(PaymentSettingsTest, TheOperatorSetsTheLargestDepositAndTheReferralBonus) {
    // The lookup stands in for the environment. Names it answers with nullopt count as not set.
    api::ApiSettings settings = api::ApiSettings::load("", [](const std::string& name) -> std::optional<std::string> {
        if (name == "RUMMY_API_PAYMENT_MAX_RUPEES") return "500";
        if (name == "RUMMY_API_REFERRAL_BONUS_PAISE") return "0";
        if (name == "RUMMY_API_TOKEN_SECRET") return std::string("unit-test-secret-0123456789-abcdefghij");
        return std::nullopt;
    });
    EXPECT_EQ(settings.paymentMaxRupees, 500);
    EXPECT_EQ(settings.referralBonusPaise, 0);
    start(settings);
    const auto ravi = signUp("ravi", "9000000001");
    // Asha signs up with Ravi's code, so her deposit is one that could earn him a bonus.
    const auto code = storage_->findUserById(std::stoll(ravi))->referralCode;
    const auto asha = signUp("asha", "9000000002", code);
    const auto token = pageToken(asha);

    // The limit is inclusive: 501 is refused with 400, while 500 goes through and answers with a
    // redirect.
    const auto tooMuch = open(asha, "501", token);
    EXPECT_EQ(tooMuch.httpStatus, 400);
    EXPECT_NE(tooMuch.body.find("The amount can be at most ₹500.00 at a time."), std::string::npos);
    EXPECT_EQ(pay(open(asha, "500", token), token).httpStatus, 303);
    EXPECT_EQ(balance(asha), 50000);
    EXPECT_EQ(balance(ravi), 0) << "a referral bonus of 0 pays nothing";

    // Zero is a valid bonus but not a valid largest deposit. Fractions, negative numbers and words
    // are refused too.
    for (const auto& [key, value] : {std::pair{"payment_max_rupees", "0"},
                                     {"payment_max_rupees", "12.5"},
                                     {"referral_bonus_paise", "-1"},
                                     {"referral_bonus_paise", "lots"}})
        EXPECT_THROW(settings.set(key, value), api::SettingsError) << key << " = " << value;
}

TEST_F(PaymentSettingsTest, APageCanBePaidForAnHourAndItsLinkExpiresWithItsToken) {
    start({});
    const auto asha = signUp("asha", "9000000002");
    auto token = pageToken(asha);
    const auto page = open(asha, "100", token);
    now_ += api::HandlerContext::kPageTokenSeconds;
    token = pageToken(asha);  // the app's next refresh hands out a new token
    // With T as the start and K as kPageTokenSeconds, this second page is opened at T+K, exactly
    // when the first reaches its full age.
    const auto late = open(asha, "100", token);
    now_ += 1;
    // At T+K+1 the first page is one second too old and the second only one second old. The token
    // sent is the new one, so the refusal comes from the age of the form.
    const auto refused = pay(page, token);
    EXPECT_EQ(refused.httpStatus, 410);
    EXPECT_NE(refused.body.find("This payment page has expired."), std::string::npos);
    EXPECT_EQ(pay(late, token).httpStatus, 303);
    // Only the second page paid: 100 rupees are 10000 paise.
    EXPECT_EQ(balance(asha), 10000);

    // The token itself ends after its hour too.
    now_ += api::HandlerContext::kPageTokenSeconds;
    // The clock is at T+2K+1, and the token issued at T+K ended at T+2K.
    EXPECT_EQ(open(asha, "100", token).httpStatus, 403);
}

}  // namespace
