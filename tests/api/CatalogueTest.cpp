/*
 * Signs up one player, builds each listed request with the app's own WebOperations and posts it to
 * a running server. The first part asks only that a handler replied, so a refusal such as a wrong
 * old password is as good as a success. The second part posts to the verification pages outside
 * the API path, and those must answer OK.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/WebOperations.h"
#include "tests/support/ApiServerFixture.h"

namespace {

// Every operation the app's catalogue sends reaches a handler of our server: whatever the answer, it is an
// envelope of that operation, never "Unknown operation." nor a missing page.
class CatalogueTest : public ApiServerFixture {};

TEST_F(CatalogueTest, EveryOperationTheAppSendsHasAHandler) {
    const auto account = signUp("Asha Rao", "asha@example.in", "9876543210");
    ASSERT_FALSE(account.id.empty());
    const std::string& id = account.id;
    // The forms are sent in this order under one account, so earlier ones can affect later ones.
    // FORM_VALIDATION, for example, comes before the SIGNUP that takes the same address and mobile
    // number. Invented values such as table-1 or not-a-token are enough, because the outcome of
    // the operation is not checked.
    const std::vector<WebForm> forms = {
        WebOperations::LOGIN("asha@example.in", "pass-word-1"),
        WebOperations::FORM_VALIDATION("Ravi", "ravi@example.in", "9876500000"),
        WebOperations::SIGNUP("Ravi", "ravi@example.in", "pass-word-1", "9876500000", ""),
        WebOperations::USER_INFO(id),
        WebOperations::FORGET_PASSWORD("asha@example.in", "9876543210"),
        WebOperations::CHANGE_PASSWORD(id, "pass-word-2", "wrong-old"),
        WebOperations::CHANGE_PASSWORD_WITH_RESET("pass-word-2", "not-a-token"),
        WebOperations::CHANGE_NICK_NAME(id, "Asha R"),
        WebOperations::OTP_FOR_USER("Mobile", "9876543210", id),
        WebOperations::OTP_FOR_NUMBER("Mobile", "9876511111"),
        WebOperations::OTP_FOR_DIALOG("Email", "new@example.in"),
        WebOperations::VERIFY_OTP("123456", "1"),
        WebOperations::UPDATE_FCM("push-token", id),
        WebOperations::UPDATE_USER_STATUS(id, "1"),
        WebOperations::LOCATION_ALERT("77.59", "12.97"),
        WebOperations::PRE_ROOMS(),
        WebOperations::TABLE_INFO("table-1"),
        WebOperations::REPORT_GAME(id, "table-1-1", "slow"),
        WebOperations::REPORT_PLAYER(id, "table-1-1", "[2]", "rude"),
        WebOperations::TRANSACTION_HISTORY(id),
        WebOperations::REDEEM(id, "Asha Rao", "123456789012", "HDFC0001234", "100"),
        WebOperations::SAVE_BANK(id, "Asha Rao", "123456789012", "HDFC0001234"),
        WebOperations::UPLOAD_FILE("ID", id),
        WebOperations::PAN_CARD(id, "ABCDE1234F", "asha@example.in", "ASHA RAO"),
        WebOperations::AADHAR_CARD(id, "123412341234", "asha@example.in"),
        WebOperations::ADD_BANK(id, "ASHA RAO", "123456789012", "SANDBOX BANK", "HDFC0001234"),
        WebOperations::COUPON_CODE("WELCOME", id),
        WebOperations::REFER_FRIEND_LIST(id),
        WebOperations::UPDATE_PARENT_CODE(id, "123"),
        WebOperations::GET_COIN(""),
    };
    for (const auto& form : forms) {
        // The first field of each form holds the operation's name, used here to say which one
        // failed.
        const std::string tag = form.front().second;
        // The session goes along with each form, including those that need no log-in, so a missing
        // session does not stand in the way of reaching a handler.
        const auto response = post(Fields(form.begin(), form.end()), account.token);
        ASSERT_TRUE(response.completed) << tag << " " << response.error;
        // With exceptions switched off, a body that is not JSON gives a discarded value. The check
        // for an object then fails and prints the body, where a throw would end the test without
        // naming the operation.
        const auto answer = nlohmann::json::parse(response.body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << tag << " " << response.body;
        // A missing message counts as an empty one, so an answer without that field passes.
        EXPECT_NE(answer.value("message", ""), "Unknown operation.") << tag;
        EXPECT_NE(response.status, 404) << tag;
    }

    // The identity-verification service the KYC screen posts to, beside the API.
    const std::string base = url_.substr(0, url_.find("/api/index.php"));
    // The PAN is given in small letters here and must still be accepted.
    const std::vector<std::pair<std::string, WebForm>> pages = {
        {WebOperations::PAN_VERIFICATION_PAGE, WebOperations::PAN_VERIFICATION("abcde1234f", "asha@example.in")},
        {WebOperations::AADHAR_VERIFICATION_PAGE, WebOperations::AADHAR_VERIFICATION("123412341234", "a@b.in")},
        {WebOperations::BANK_VERIFICATION_PAGE,
         WebOperations::BANK_VERIFICATION("Asha Rao", "123456789012", "HDFC0001234", "asha@example.in")},
    };
    for (const auto& [page, form] : pages) {
        // Only the address and the fields are set, so unlike the forms above these requests are
        // given no session token.
        engine::HttpRequest request;
        request.url = base + "/verify/" + page;
        request.fields = Fields(form.begin(), form.end());
        const auto response = send(std::move(request));
        ASSERT_TRUE(response.completed) << page;
        // Stricter than the loop above: reaching a handler is not enough, since both the HTTP
        // status and the envelope must report success.
        EXPECT_EQ(response.status, 200) << page << " " << response.body;
        const auto answer = nlohmann::json::parse(response.body, nullptr, false);
        EXPECT_EQ(answer.value("status", ""), "OK") << page << " " << response.body;
    }
}

}  // namespace
