/*
 * Exercises the server's public web pages over HTTP: the sandbox verification forms, which answer
 * in JSON, and the fixed information pages, which answer in HTML. No session is sent with these
 * requests. The verification test goes through a helper that checks the shape of each answer, so
 * the cases themselves look at status, message and data. The information pages are fetched with
 * and without a hostile query and must come back identical.
 */
#include <gtest/gtest.h>

#include "tests/api/KycFixture.h"

namespace {

using json = nlohmann::json;

class KycPagesTest : public KycFixture {
protected:
    // Takes a body that is already form-encoded, so a case can leave out fields or send odd
    // escapes. Refusals also come as HTTP 200, with the verdict in "status", so the HTTP status is
    // checked the same way for good and bad input.
    json verify(const std::string& page, const std::string& body) {
        const auto response = RawHttp::post(base() + "/verify/" + page, "application/x-www-form-urlencoded", body);
        EXPECT_EQ(response.status, 200) << page << " " << body;
        // rfind with position 0 tests for a prefix, so a charset after the type is allowed.
        EXPECT_EQ(response.header("content-type").rfind("application/json", 0), 0u);
        auto answer = json::parse(response.body, nullptr, false);
        // is_object comes first because the later lookups need an object; short-circuiting keeps a
        // non-JSON answer a plain test failure.
        EXPECT_TRUE(answer.is_object() && answer.contains("status") && answer.contains("message") &&
                    answer.contains("data") && answer["data"].is_object())
            << response.body;
        return answer.is_object() ? answer : json::object();
    }
};

// The sandbox judges the format alone, as the registering operations do, and answers only with what it was
// given (or its fixed sandbox name): it knows nothing of any account.
TEST_F(KycPagesTest, TheSandboxVerificationServiceJudgesTheFormatAndAnswersAsTheAppReads) {
    // The player's e-mail address is sent below. Getting the fixed name back, and not "Asha",
    // shows that no account was looked up.
    signUp("Asha", "asha@example.in", "9876543210");
    const auto pan = verify("pan_verification.php", "pan_number=ABCDE1234F&email=asha%40example.in");
    EXPECT_EQ(pan["status"], "OK");
    // The whole data object is compared, so an extra field would fail the test too.
    EXPECT_EQ(pan["data"], (json{{"number", "ABCDE1234F"}, {"name", "SANDBOX USER"}}));
    EXPECT_EQ(verify("aadhar_verification.php", "aadhar_number=123456789012&email=")["status"], "OK");
    const auto bank =
        verify("bank_verification.php", "account_name=Asha+Rao&account_number=001234567890&ifsc=sbin0001234&email=");
    EXPECT_EQ(bank["status"], "OK");
    EXPECT_EQ(bank["data"], (json{{"beneName", "Asha Rao"}}));

    struct Case {
        const char* page;
        const char* body;
    };
    // Missing fields and an empty body are refused like malformed ones. The name "%07" decodes to
    // a lone control character, and "%3Cscript%3E" gives the search for "script" below something
    // to find if input were echoed.
    for (const auto& c :
         std::vector<Case>{{"pan_verification.php", "pan_number=abcde1234f&email=asha%40example.in"},
                           {"pan_verification.php", "pan_number=ABCDE12345"},
                           {"pan_verification.php", "email=asha%40example.in"},
                           {"pan_verification.php", "pan_number=%3Cscript%3E"},
                           {"aadhar_verification.php", "aadhar_number=12345678901"},
                           {"aadhar_verification.php", "aadhar_number=12345678901x"},
                           {"aadhar_verification.php", ""},
                           {"bank_verification.php", "account_name=Asha&account_number=12345678&ifsc=SBIN0001234"},
                           {"bank_verification.php", "account_name=Asha&account_number=123456789&ifsc=SBIN1001234"},
                           {"bank_verification.php", "account_name=%07&account_number=123456789&ifsc=SBIN0001234"},
                           {"bank_verification.php", "account_number=123456789&ifsc=SBIN0001234"}}) {
        const auto answer = verify(c.page, c.body);
        EXPECT_EQ(answer.value("status", ""), "FAILED") << c.page << " " << c.body;
        EXPECT_FALSE(answer.value("message", "").empty()) << c.page << " " << c.body;
        EXPECT_EQ(answer.value("data", json()), json::object()) << c.page << " " << c.body;
        EXPECT_EQ(answer.dump().find("script"), std::string::npos) << "nothing posted comes back in a refusal";
    }
    // The number is valid, so the refusal can come from the method alone.
    EXPECT_EQ(RawHttp::get(base() + "/verify/pan_verification.php?pan_number=ABCDE1234F").status, 405);
}

// Every information page the app links to, as its settings build the addresses.
TEST_F(KycPagesTest, EveryInformationPageIsAFixedPageOfTheProduct) {
    // Some names, such as privacy-policy.php, appear in both lists; they are served under both
    // /site/ and /help/ and are fetched separately. That makes 8 + 6 = 14 addresses.
    const std::vector<std::string> site = {"contact-us.php",     "privacy-policy.php", "disclaimer.php",
                                           "term-condition.php", "legality.php",       "refund-and-cancellation.php",
                                           "how-to-play.php",    "gst-policy.php"};
    const std::vector<std::string> help = {"terms-of-use.php", "privacy-policy.php", "how-to-play.php",
                                           "promotions.php",   "contact-us.php",     "refer-and-earn.php"};
    std::vector<std::string> addresses;
    for (const auto& page : site) addresses.push_back(base() + "/site/" + page);
    for (const auto& page : help) addresses.push_back(base() + "/help/" + page);
    for (const auto& address : addresses) {
        // Whatever the address carries never reaches the page.
        const auto response = RawHttp::get(address + "?q=%3Cscript%3Ealert(1)%3C%2Fscript%3E&name=%22%3E%3Cimg");
        EXPECT_EQ(response.status, 200) << address;
        EXPECT_EQ(response.header("content-type"), "text/html; charset=utf-8") << address;
        EXPECT_EQ(response.header("x-content-type-options"), "nosniff") << address;
        // Just the start of the policy is fixed: everything is forbidden by default, and
        // directives that follow may allow single things.
        EXPECT_EQ(response.header("content-security-policy").rfind("default-src 'none'", 0), 0u) << address;
        EXPECT_NE(response.body.find("<title>"), std::string::npos) << address;
        EXPECT_NE(response.body.find("Pellora Rummy"), std::string::npos) << address;
        EXPECT_EQ(response.body.find("<script"), std::string::npos) << address;
        EXPECT_EQ(response.body.find("<img"), std::string::npos) << address;
        EXPECT_GT(response.body.size(), 800u) << address << " says something";
        // Equal bytes with and without the query show that nothing from the address was used,
        // which is stronger than searching for the two tags above.
        EXPECT_EQ(response.body, RawHttp::get(address).body) << address;
    }
    // Page names match exactly, capitals included, and the bare folder gives no listing.
    for (const auto& address : {base() + "/site/unknown.php", base() + "/help/", base() + "/site/Contact-Us.php"})
        EXPECT_EQ(RawHttp::get(address).status, 404) << address;
    // A known page answers a POST with 405 and not 404, so the address is recognised before the
    // method is refused.
    EXPECT_EQ(RawHttp::post(base() + "/site/contact-us.php", "application/x-www-form-urlencoded", "a=b").status, 405);
}

}  // namespace
