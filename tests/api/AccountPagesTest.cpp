/*
 * Fetches the account pages from the running test server and checks who gets to see what. The
 * fixture builds two accounts before each test: Asha, with a deposit, bonuses, winnings and an
 * open withdrawal, and Ravi, whom she referred and who has no money. It also takes each user's
 * page token from the user record, and the page requests prove who asks with that token alone. The
 * tests cover the text and its escaping, the refusal of wrong tokens, and the headers that keep
 * the page and its address private.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/ApiService.h"
#include "server/api/HandlerContext.h"
#include "server/auth/SessionToken.h"
#include "tests/api/WalletFixture.h"

namespace {

using nlohmann::json;

// The account pages the app opens in the browser, fetched from the real server with the page token of the
// user record.
class AccountPagesTest : public WalletFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since the sign-ups and payments below work through what it
        // sets up.
        WalletFixture::SetUp();
        // Names are the player's own text: they must show as text, never as markup.
        asha_ = signUp("Asha <b>Rao</b> & \"Co\"", "asha@example.in", "9000000001");
        const auto info = userInfo(asha_);
        ashaCode_ = info["r_code"].get<std::string>();
        ashaPageToken_ = info["access_token"].get<std::string>();
        // Ravi comes after Asha because his sign-up needs her referral code. His name tries a
        // script tag where hers tries quotes and bold markup.
        ravi_ = signUp("Ravi <script>alert(1)</script>", "ravi@example.in", "9000000002", "pass-word-1", ashaCode_);
        raviPageToken_ = userInfo(ravi_)["access_token"].get<std::string>();

        // Amounts are in paise, so 50'000 is Rs. 500.00. With the credits of 5'000 and 2'500 and
        // the win of 150'000, Asha has Rs. 500 deposited, Rs. 75 of bonus and Rs. 1500 won before
        // she withdraws.
        deposit(asha_, 50'000);
        credit(asha_, 5'000, "bonus", 0, 0, 5'000);
        win(asha_, 150'000);
        credit(asha_, 2'500, "referral", 0, 0, 2'500);
        // This row names Ravi as the friend behind the 2500 paise credited above; the friends page
        // is expected to show them as 25.00.
        execute("INSERT INTO referral_bonuses (user_id, parent_id, paise, created_at) VALUES (" + ravi_.id + ", " +
                asha_.id + ", 2500, 0)");
        readyToWithdraw(asha_);
        const auto answer = postJson(redeem(asha_, "400"), asha_.token);
        EXPECT_EQ(answer["status"], "OK") << answer.dump();
    }

    // Takes the raw query, so that a test can leave out the token or the page name, or send a
    // broken one.
    engine::HttpResponse page(const std::string& query) {
        engine::HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(server_->port()) + "/ViewController.php" + query;
        return send(std::move(request), false);
    }
    engine::HttpResponse page(const std::string& token, const std::string& tag) {
        return page("?token=" + token + "&TAG=" + tag);
    }
    static bool has(const engine::HttpResponse& response, const std::string& text) {
        return response.body.find(text) != std::string::npos;
    }

    Account asha_, ravi_;
    std::string ashaCode_, ashaPageToken_, raviPageToken_;
};

TEST_F(AccountPagesTest, EachPageShowsTheTokensOwnAccountWithEveryTextEscaped) {
    const auto account = page(ashaPageToken_, "ACCOUNT");
    ASSERT_EQ(account.status, 200) << account.body;
    EXPECT_TRUE(has(account, "<!DOCTYPE html>"));
    EXPECT_TRUE(has(account, "Hello, Asha &lt;b&gt;Rao&lt;/b&gt; &amp; &quot;Co&quot;.")) << account.body;
    EXPECT_FALSE(has(account, "<b>Rao"));
    // The withdrawal of Rs. 400 has left the winnings, 1500 - 400 = 1100, but still counts in the
    // total while it waits: 500 + 75 + 1100 + 400 = 2075.
    for (const char* figure : {"Rs. 2075.00", "Rs. 500.00", "Rs. 75.00", "Rs. 1100.00", "Rs. 400.00"})
        EXPECT_TRUE(has(account, figure)) << figure;
    EXPECT_TRUE(has(account, "Your withdrawal of Rs. 400.00 is waiting to be paid"));
    EXPECT_TRUE(has(account, "Won at a table"));

    const auto bonus = page(ashaPageToken_, "BONUS");
    ASSERT_EQ(bonus.status, 200);
    EXPECT_TRUE(has(bonus, "Rs. 75.00"));
    EXPECT_TRUE(has(bonus, "Coupon bonus"));
    EXPECT_TRUE(has(bonus, "Referral bonus"));
    EXPECT_FALSE(has(bonus, "Won at a table")) << "only the bonus part";

    const auto friends = page(ashaPageToken_, "FRIEND_LIST");
    ASSERT_EQ(friends.status, 200);
    EXPECT_TRUE(has(friends, ashaCode_));
    EXPECT_TRUE(has(friends, "Ravi &lt;script&gt;alert(1)&lt;/script&gt;")) << friends.body;
    EXPECT_FALSE(has(friends, "<script"));
    EXPECT_TRUE(has(friends, "25.00"));

    const auto history = page(ashaPageToken_, "TRANSCATION");
    ASSERT_EQ(history.status, 200);
    for (const char* text : {"Deposit", "Coupon bonus", "Won at a table", "Referral bonus", "pending", "W1"})
        EXPECT_TRUE(has(history, text)) << text;

    // Ravi's token shows Ravi's account only.
    const auto ravis = page(raviPageToken_, "TRANSCATION");
    ASSERT_EQ(ravis.status, 200);
    EXPECT_TRUE(has(ravis, "No transactions yet."));
    EXPECT_FALSE(has(ravis, "Won at a table"));
    const auto raviAccount = page(raviPageToken_, "ACCOUNT");
    EXPECT_FALSE(has(raviAccount, "Asha"));
}

TEST_F(AccountPagesTest, AWrongOrExpiredTokenGetsAPageThatSaysSoAndNoAccount) {
    // Page tokens are signed with a secret derived from the server's own. Signing with it here
    // leaves expiry or the unknown user as the one reason for refusal in the cases that use it.
    const auto pageSecret = api::HandlerContext::pageTokenSecret(kSecret);
    const auto now = WalletFixture::now();
    struct Case {
        const char* what;
        std::string query;
        long status;
        std::string text;
    };
    // A 404 is expected only with Asha's valid token; a refused token gives 403 even for a page
    // that exists.
    const std::vector<Case> cases = {
        {"no token", "?TAG=ACCOUNT", 403, "expired"},
        {"an empty token", "?token=&TAG=ACCOUNT", 403, "expired"},
        {"a made-up token", "?token=v1.1.9999999999.abcdef&TAG=ACCOUNT", 403, "expired"},
        {"the session token", "?token=" + asha_.token + "&TAG=ACCOUNT", 403, "expired"},
        {"an expired page token", "?token=" + SessionToken::issue(asha_.id, now - 1, pageSecret) + "&TAG=ACCOUNT", 403,
         "expired"},
        {"a token of another server",
         "?token=" + SessionToken::issue(asha_.id, now + 600, "another-secret-0123456789-abcdefghij/account-pages") +
             "&TAG=ACCOUNT",
         403, "expired"},
        {"a page token for nobody", "?token=" + SessionToken::issue("99999", now + 600, pageSecret) + "&TAG=ACCOUNT",
         403, "does not exist"},
        {"no page named", "?token=" + ashaPageToken_, 404, "no such account page"},
        {"an unknown page", "?token=" + ashaPageToken_ + "&TAG=PASSWORD", 404, "no such account page"},
    };
    for (const auto& c : cases) {
        const auto response = page(c.query);
        EXPECT_EQ(response.status, c.status) << c.what;
        EXPECT_TRUE(has(response, c.text)) << c.what << ": " << response.body;
        // A refusal must not give away a name or an amount, even when the token really is Asha's.
        EXPECT_FALSE(has(response, "Asha")) << c.what;
        EXPECT_FALSE(has(response, "Rs.")) << c.what;
    }
    // An account switched off keeps its page token until it runs out, but sees nothing.
    ASSERT_TRUE(server_->storage().setUserActive(std::stoll(asha_.id), false));
    const auto inactive = page(ashaPageToken_, "ACCOUNT");
    EXPECT_EQ(inactive.status, 403);
    EXPECT_FALSE(has(inactive, "Rs."));
}

TEST_F(AccountPagesTest, PagesRunNoScriptAndAreNeitherCachedNorPassedOnWithTheirAddress) {
    // Asks the service directly instead of over HTTP, so that the content type and headers can be
    // read from the reply itself.
    const auto reply =
        server_->service().handle({"GET", "/ViewController.php?token=" + ashaPageToken_ + "&TAG=ACCOUNT", "", "", ""});
    EXPECT_EQ(reply.httpStatus, 200);
    EXPECT_EQ(reply.contentType, "text/html; charset=utf-8");
    // Looking up a missing header in this map gives an empty string, so the checks below fail
    // cleanly instead of crashing.
    std::map<std::string, std::string> headers(reply.headers.begin(), reply.headers.end());
    EXPECT_NE(headers["Content-Security-Policy"].find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(headers["Cache-Control"], "no-store");
    // The token is part of the page's address, so the browser must not send that address on as a
    // referrer.
    EXPECT_EQ(headers["Referrer-Policy"], "no-referrer");
    // The links to the other pages carry the same token and stay on the page's own address.
    EXPECT_NE(reply.body.find("href=\"?token=" + ashaPageToken_ + "&amp;TAG=BONUS\""), std::string::npos) << reply.body;
    EXPECT_EQ(reply.body.find("<script"), std::string::npos);
}

}  // namespace
