/*
 * Plays the payment page through a browser: opens the link with its page token, reads texts and
 * colours by CSS selector, clicks a button and waits for the receipt's address. What the page
 * shows is then compared with the wallet, payments and ledger in the database. Reloads check that
 * a finished payment stays as it is. Without a browser the tests are skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/api/PaymentPageFixture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WebDriverSession.h"

namespace {

// The payment page as a player meets it: opened by the app's address in a real browser (headless
// Chromium), paid with a click, the receipt reloaded.
class PaymentBrowserTest : public PaymentPageFixture {
protected:
    void SetUp() override {
        // Skipping returns from SetUp() before the server is started, and gtest then leaves out
        // the test body.
        if (const auto missing = WebDriverSession::missingBrowser(); !missing.empty())
            GTEST_SKIP() << "no browser to test the payment page in: " << missing;
        PaymentPageFixture::SetUp();
    }

    static std::filesystem::path screenshot(const std::string& name) {
        return std::filesystem::path(RUMMY_SCREENSHOT_DIR) / (name + ".png");
    }

    // Working folder for the browser. As a member it outlives the session, which is a local of the
    // test body.
    TemporaryFolder folder_{"rummy-browser"};
};

TEST_F(PaymentBrowserTest, APlayerPaysWithOneClickAndAReloadPaysNothingMore) {
    const auto asha = signUp("Asha Verma", "asha@example.in", "9876543210");
    // Ten percent, at most 50000 paise, from a deposit of 10000 paise. For ₹1,00,000 ten percent
    // would be ₹10,000, so the cap applies and the page shows ₹500.
    addCoupon("WELCOME10", 10, 50000, 10000);
    const auto token = accessToken(asha);
    WebDriverSession browser(folder_.path());

    browser.open(pageUrl() + "?" + PageClient::form(with(deposit(asha, "100000", token), "promocode", "welcome10")));
    EXPECT_EQ(browser.title(), "Add cash");
    EXPECT_EQ(browser.text(".amount dd"), "₹1,00,000.00") << "the amount as the page shows it, lakh grouping";
    EXPECT_EQ(browser.text("dl div:first-child dd"), "Asha Verma");
    EXPECT_EQ(browser.text(".bonus dd"), "+ ₹500.00 bonus");
    // The style sheet got past the Content-Security-Policy: the Pay button is the app's green.
    EXPECT_EQ(browser.css("button.pay", "background-color"), "rgba(46, 158, 91, 1)");
    browser.saveScreenshot(screenshot("PaymentPage"));
    std::ifstream png(screenshot("PaymentPage"), std::ios::binary);
    // Starts as eight zero bytes, so a missing or shorter file fails the comparison with the PNG
    // signature.
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(wallet(asha), "0,0,0,0,0");

    browser.click("button.pay");
    // The click loads a new page, and reading the heading too early could find the old one.
    // Without the receipt the later checks mean nothing, hence ASSERT.
    ASSERT_TRUE(browser.waitForUrl("app_payment.php?receipt=")) << browser.currentUrl();
    EXPECT_EQ(browser.text("h1"), "Payment received");
    EXPECT_EQ(browser.text(".amount dd"), "₹1,00,000.00");
    EXPECT_EQ(browser.text(".total dd"), "₹1,00,500.00");
    browser.saveScreenshot(screenshot("PaymentReceipt"));
    const auto paid = wallet(asha);
    // 10000000 paise of deposit and 50000 of bonus make 10050000.
    EXPECT_EQ(paid, "10050000,10000000,50000,1,0");

    browser.refresh();
    EXPECT_EQ(browser.text("h1"), "Payment received");
    browser.refresh();
    EXPECT_EQ(wallet(asha), paid);
    // One row for the deposit and one for the bonus; a reload that paid again would add more.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM ledger WHERE user_id = " + asha.id), "2");
    expectLedgersAddUp();
}

TEST_F(PaymentBrowserTest, CancelLeavesTheWalletAsItWas) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    WebDriverSession browser(folder_.path());
    browser.open(pageUrl() + "?" + PageClient::form(deposit(asha, "500", accessToken(asha))));
    browser.click("button.cancel");
    ASSERT_TRUE(browser.waitForUrl("app_payment.php?receipt=")) << browser.currentUrl();
    EXPECT_EQ(browser.text("h1"), "Payment cancelled");
    browser.refresh();
    EXPECT_EQ(browser.text("h1"), "Payment cancelled");
    EXPECT_EQ(wallet(asha), "0,0,0,0,0");
    EXPECT_EQ(queryText("SELECT state FROM payments"), "cancelled");

    // A link the page cannot take says why, in the page.
    browser.open(pageUrl() + "?" + PageClient::form(deposit(asha, "12.5", accessToken(asha))));
    EXPECT_EQ(browser.text("h1"), "Payment not possible");
    EXPECT_EQ(browser.text(".note"), "The amount must be a whole number of rupees, like 500.");
    browser.saveScreenshot(screenshot("PaymentRefused"));
    // The link with 12.5 was refused before a payment was stored, so only the cancelled one is
    // there.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM payments"), "1");
}

}  // namespace
