#pragma once
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "server/api/CouponStore.h"
#include "server/api/HandlerContext.h"
#include "server/api/SqlSession.h"
#include "server/auth/SessionToken.h"
#include "tests/support/ApiServerFixture.h"
#include "tests/support/PageClient.h"

// The real server with its payment page, reached over plain HTTP as a browser would; what the page wrote
// is read through the server's storage.
class PaymentPageFixture : public ApiServerFixture {
protected:
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_->port()) + "/"; }
    std::string pageUrl() const { return base() + "app_payment.php"; }

    // A page token as USER_INFO hands out, valid for lifetime seconds from now (negative: expired).
    static std::string pageToken(const std::string& userId, std::int64_t lifetime = 3600) {
        return SessionToken::issue(userId, std::time(nullptr) + lifetime,
                                   api::HandlerContext::pageTokenSecret(kSecret));
    }
    // The one the app really gets: USER_INFO's "access_token".
    std::string accessToken(const Account& account) {
        const auto answer = postJson({{"TAG", "USER_INFO"}, {"id", account.id}}, account.token);
        EXPECT_EQ(answer.value("status", ""), "OK") << answer.dump();
        return answer["data"][0].value("access_token", "");
    }

    // The app's address of the add-cash form, with the page token the app appends.
    static PageClient::Fields deposit(const Account& account, const std::string& coin, const std::string& token) {
        return {{"coin", coin},
                {"username", account.id},
                {"email", "player@example.in"},
                {"name", "Whoever"},
                {"token", token}};
    }
    static PageClient::Fields with(PageClient::Fields fields, const std::string& name, const std::string& value) {
        for (auto& field : fields)
            if (field.first == name) {
                field.second = value;
                return fields;
            }
        fields.emplace_back(name, value);
        return fields;
    }
    static PageClient::Fields without(PageClient::Fields fields, const std::string& name) {
        std::erase_if(fields, [&](const auto& field) { return field.first == name; });
        return fields;
    }

    PageClient::Response openPage(const PageClient::Fields& query) {
        return PageClient::get(pageUrl() + "?" + PageClient::form(query));
    }
    static std::string formToken(const std::string& html) {
        std::string token;
        RE2::PartialMatch(html, R"re(name="form_token" value="([A-Za-z0-9_-]+)")re", &token);
        return token;
    }
    // Opens the page and answers its form token; fails the test when the page does not open.
    std::string openForm(const PageClient::Fields& query) {
        const auto page = openPage(query);
        EXPECT_EQ(page.status, 200) << page.body;
        const auto token = formToken(page.body);
        EXPECT_FALSE(token.empty()) << page.body;
        return token;
    }
    PageClient::Response submit(const std::string& form, const std::string& token, const std::string& action = "pay") {
        return PageClient::post(pageUrl(),
                                PageClient::form({{"form_token", form}, {"token", token}, {"action", action}}));
    }
    // The page a redirect points to, fetched as the browser would.
    PageClient::Response follow(const PageClient::Response& redirect) {
        EXPECT_EQ(redirect.status, 303) << redirect.body;
        return PageClient::get(base() + redirect.header("location"));
    }

    // "coin,deposit,bonus,first_payment,referable" in paise.
    std::string wallet(const Account& account) {
        return queryText(
            "SELECT coin_paise || ',' || deposit_paise || ',' || bonus_paise || ',' || first_payment || ',' || "
            "referable FROM users WHERE id = " +
            account.id);
    }
    // Each user's ledger adds up to their balance.
    void expectLedgersAddUp() {
        EXPECT_EQ(queryText("SELECT COUNT(*) FROM users WHERE coin_paise <> (SELECT COALESCE(SUM(amount_paise), 0) "
                            "FROM ledger WHERE ledger.user_id = users.id)"),
                  "0");
    }
    // "kind:amount:deal" of each of the player's ledger rows, oldest first, joined by ' '.
    std::string ledger(const Account& account) {
        std::string all;
        server_->storage().transaction(api::Storage::TransactionKind::Read, [&](api::SqlSession& session) {
            all.clear();
            auto rows = session.query(
                "SELECT kind || ':' || amount_paise || ':' || deal_id FROM ledger WHERE "
                "user_id = $1 ORDER BY id");
            rows.bind(1, static_cast<std::int64_t>(std::stoll(account.id)));
            while (rows.step()) all += (all.empty() ? "" : " ") + rows.text(0);
        });
        return all;
    }
    // Everything a payment could change, as one comparable text.
    std::string moneySnapshot() {
        return queryRows(
                   "SELECT id || ',' || coin_paise || ',' || deposit_paise || ',' || bonus_paise || ',' || "
                   "first_payment || ',' || referable FROM users ORDER BY id") +
               "|" + queryText("SELECT COUNT(*) FROM payments") + ":" +
               queryRows("SELECT id || state || bonus_paise || paid_at FROM payments ORDER BY id") + "|" +
               queryText("SELECT COUNT(*) FROM ledger") + "|" + queryText("SELECT COUNT(*) FROM coupon_uses") + "|" +
               queryText("SELECT COUNT(*) FROM referral_bonuses");
    }
    // A change made behind the server's back, to set up a case (a page left open for long).
    void execute(const std::string& sql) { server_->database().exec(sql); }

    void addCoupon(const std::string& code, int percent, std::int64_t maxPaise, std::int64_t minPaise,
                   std::int64_t expiresAt = 0, std::int64_t fixedPaise = 0) {
        api::Coupon coupon;
        coupon.code = code;
        coupon.bonusPercent = percent;
        coupon.maxBonusPaise = maxPaise;
        coupon.minDepositPaise = minPaise;
        coupon.expiresAt = expiresAt;
        coupon.bonusPaise = fixedPaise;
        ASSERT_TRUE(api::CouponStore(server_->storage()).add(coupon));
    }
};
