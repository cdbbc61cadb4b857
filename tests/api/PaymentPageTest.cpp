/*
 * Tests the payment page over HTTP, from the app's link to the receipt. Opening the link with a
 * page token stores an open payment and puts a form token into the page; posting both tokens pays
 * or cancels that payment and redirects to its receipt. The tests therefore sign up a player, get
 * a page token, open a form and only then submit it. Results are read from the database in paise
 * as well as from the page, to show that repeated, simultaneous, late or refused requests move no
 * money they should not.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "server/api/PaymentStore.h"
#include "tests/api/PaymentPageFixture.h"

namespace {

using Response = PageClient::Response;

class PaymentPageTest : public PaymentPageFixture {
protected:
    // Posts every form token `posts` times from as many threads at once; answers the statuses seen.
    std::vector<long> payAtOnce(const std::vector<std::string>& forms, const std::string& token, int posts) {
        // One slot for each post, all made before the first thread starts. Each thread writes only
        // its own slot, so the vector needs no lock and does not move in memory.
        std::vector<long> statuses(forms.size() * static_cast<std::size_t>(posts));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < statuses.size(); ++i)
            threads.emplace_back([&, i] {
                // A starting line: each thread counts itself and waits until all have arrived, so
                // the posts overlap as much as possible instead of following the order in which
                // the threads were created.
                ++ready;
                while (ready.load() < static_cast<int>(statuses.size())) std::this_thread::yield();
                // Deals the forms out in turn. With 4 forms and 4 posts each, threads 1, 5, 9 and
                // 13 all post form 1.
                statuses[i] = submit(forms[i % forms.size()], token).status;
            });
        // The threads hold references to the locals above, so they must end before the function
        // returns; only then are the statuses complete.
        for (auto& thread : threads) thread.join();
        return statuses;
    }
};

TEST_F(PaymentPageTest, ADepositCreditsTheWalletOnceHoweverOftenTheFormComesBack) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto token = accessToken(asha);
    ASSERT_FALSE(token.empty());

    const auto page = openPage(deposit(asha, "100000", token));
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("₹1,00,000.00"), std::string::npos) << "the amount in the Indian format";
    EXPECT_NE(page.body.find("<dd>Asha</dd>"), std::string::npos) << "the player's name from the account";
    EXPECT_EQ(page.body.find("Whoever"), std::string::npos) << "not the name in the address";
    EXPECT_NE(page.body.find(">Pay</button>"), std::string::npos);
    EXPECT_NE(page.body.find(">Cancel</button>"), std::string::npos);
    EXPECT_EQ(wallet(asha), "0,0,0,0,0") << "opening the page pays nothing";
    // Opening the page already stores a payment, but in state "open" and without touching the
    // wallet. 100000 rupees are 10000000 paise.
    EXPECT_EQ(queryText("SELECT state || ',' || amount_paise FROM payments"), "open,10000000");
    const auto form = formToken(page.body);
    // An underscore in the token is a wildcard to LIKE. That can only make the search match more,
    // so a count of 0 still proves that the token is not stored as it is.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM payments WHERE form_token_hash LIKE '%" + form + "%'"), "0")
        << "only the form token's hash is kept";

    const auto paid = submit(form, token);
    // Status 303 makes a browser fetch the receipt with GET, so reloading it repeats the receipt
    // and not the payment.
    ASSERT_EQ(paid.status, 303) << paid.body;
    const auto id = queryText("SELECT id FROM payments");
    // rfind() with position 0 tests for a prefix. The value of the token at the end is left open.
    EXPECT_EQ(paid.header("location").rfind("app_payment.php?receipt=" + id + "&token=", 0), 0u)
        << paid.header("location");
    const auto receipt = follow(paid);
    EXPECT_EQ(receipt.status, 200);
    EXPECT_NE(receipt.body.find("Payment received"), std::string::npos);
    EXPECT_NE(receipt.body.find("₹1,00,000.00"), std::string::npos);
    EXPECT_EQ(wallet(asha), "10000000,10000000,0,1,0");

    // A reload of the receipt, a replay of the form and a late Cancel change nothing.
    EXPECT_EQ(follow(paid).body, receipt.body);
    const auto replay = submit(form, token);
    // The whole address is compared, so the replay must lead to the same receipt with the same
    // token.
    EXPECT_EQ(replay.header("location"), paid.header("location")) << "the replay shows the same receipt";
    EXPECT_EQ(submit(form, token, "cancel").status, 409);
    EXPECT_EQ(wallet(asha), "10000000,10000000,0,1,0");
    // The complete ledger is compared as one text; a second credit would show as a further entry.
    EXPECT_EQ(ledger(asha), "deposit:10000000:payment-" + id);
    EXPECT_EQ(queryText("SELECT state FROM payments"), "paid");
    expectLedgersAddUp();

    // The app sees it on its next refresh.
    const auto record = postJson({{"TAG", "USER_INFO"}, {"id", asha.id}}, asha.token)["data"][0];
    // USER_INFO answers rupees as text with two decimals, so 10000000 paise become "100000.00".
    EXPECT_EQ(record["coin"], "100000.00");
    EXPECT_EQ(record["deposite"], "100000.00");
    EXPECT_EQ(record["first_payment"], "1");
}

TEST_F(PaymentPageTest, PostsArrivingTogetherPayEachPaymentOnce) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto token = pageToken(asha.id);
    std::vector<std::string> forms;
    // The four payments are all opened first, so that their posts can compete for one wallet.
    for (const char* coin : {"100", "250", "400", "1000"}) forms.push_back(openForm(deposit(asha, coin, token)));

    // 16 posts for 4 payments. The 12 repeats must also get the redirect to a receipt, not an
    // error.
    for (const auto status : payAtOnce(forms, token, 4)) EXPECT_EQ(status, 303);
    // 100 + 250 + 400 + 1000 rupees are 175000 paise. A larger sum would mean a payment counted
    // twice, a smaller one that simultaneous updates overwrote each other.
    EXPECT_EQ(wallet(asha), "175000,175000,0,1,0");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM ledger WHERE user_id = " + asha.id), "4");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM payments WHERE state = 'paid'"), "4");
    expectLedgersAddUp();
}

TEST_F(PaymentPageTest, CancelledPaymentsPayNothingAndCannotBePaidLater) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto token = pageToken(asha.id);
    const auto form = openForm(deposit(asha, "500", token));
    const auto cancelled = submit(form, token, "cancel");
    const auto receipt = follow(cancelled);
    EXPECT_NE(receipt.body.find("Payment cancelled"), std::string::npos) << receipt.body;
    EXPECT_NE(receipt.body.find("Nothing was added to your wallet"), std::string::npos);
    // Cancelling is final: a later Pay is a conflict, while a repeated Cancel just leads to the
    // same receipt again.
    EXPECT_EQ(submit(form, token).status, 409);
    EXPECT_EQ(submit(form, token, "cancel").header("location"), cancelled.header("location"));
    EXPECT_EQ(wallet(asha), "0,0,0,0,0");
    EXPECT_EQ(queryText("SELECT state FROM payments"), "cancelled");
}

TEST_F(PaymentPageTest, ACouponGivesItsBonusOncePerPlayer) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto token = pageToken(asha.id);
    // Ten percent, capped at 5000 paise (₹50), for deposits from 10000 paise (₹100).
    addCoupon("WELCOME10", 10, 5000, 10000);

    // Two pages opened before either is paid both promise the bonus; only the first paid gets it.
    const auto first = openPage(with(deposit(asha, "200", token), "promocode", "welcome10"));
    EXPECT_NE(first.body.find("Coupon WELCOME10"), std::string::npos) << first.body;
    EXPECT_NE(first.body.find("+ ₹20.00 bonus"), std::string::npos);
    EXPECT_NE(first.body.find("₹220.00"), std::string::npos) << "what reaches the wallet";
    const auto second = openPage(with(deposit(asha, "1000", token), "promocode", "WELCOME10"));
    EXPECT_NE(second.body.find("+ ₹50.00 bonus"), std::string::npos) << "10% of 1,000 is capped at 50";

    EXPECT_EQ(submit(formToken(first.body), token).status, 303);
    EXPECT_EQ(wallet(asha), "22000,20000,2000,1,0");
    // Both pages have stored a payment by now; the lowest id belongs to the page opened first,
    // which is the one just paid.
    const auto id = queryText("SELECT MIN(id) FROM payments");
    // Deposit and bonus are separate ledger rows that share the payment's name.
    EXPECT_EQ(ledger(asha), "deposit:20000:payment-" + id + " bonus:2000:payment-" + id);

    // The page promised ₹50, but whether the coupon is still unused is decided again on payment.
    // The deposit goes through without it: 22000 + 100000 = 122000 paise, with the bonus still at
    // 2000.
    const auto late = follow(submit(formToken(second.body), token));
    EXPECT_NE(late.body.find("gave no bonus"), std::string::npos) << late.body;
    EXPECT_EQ(wallet(asha), "122000,120000,2000,1,0");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM coupon_uses"), "1");

    // Afterwards the page says so, and the deposit can still go ahead without it.
    const auto third = openPage(with(deposit(asha, "300", token), "promocode", "WELCOME10"));
    EXPECT_NE(third.body.find("You have already used this coupon."), std::string::npos) << third.body;
    EXPECT_EQ(submit(formToken(third.body), token).status, 303);
    EXPECT_EQ(wallet(asha), "152000,150000,2000,1,0");
    expectLedgersAddUp();
}

TEST_F(PaymentPageTest, ACouponThePlayerMayNotUseIsExplainedAndGivesNoBonus) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto token = pageToken(asha.id);
    // Expired a minute ago; the other two coupons have 0 here and do not expire.
    addCoupon("OLD", 10, 5000, 0, std::time(nullptr) - 60);
    // A fixed bonus instead of a percentage: ₹100 for deposits from ₹500, and below it ₹25 for
    // deposits from ₹100.
    addCoupon("BIG", 0, 0, 50000, 0, 10000);
    addCoupon("FLAT", 0, 0, 10000, 0, 2500);
    const struct {
        std::string code;
        std::string coin;
        std::string shown;
    } cases[] = {
        {"NOSUCH", "100", "This coupon code is not valid."},
        {"OLD", "100", "This coupon has expired."},
        {"BIG", "100", "This coupon needs a deposit of at least ₹500.00."},
        {"with space", "100", "This coupon code is not valid."},
        {std::string(40, 'A'), "100", "This coupon code is not valid."},
    };
    for (const auto& c : cases) {
        const auto page = openPage(with(deposit(asha, c.coin, token), "promocode", c.code));
        // A bad coupon does not refuse the page: it opens with an explanation and the player can
        // still pay.
        EXPECT_EQ(page.status, 200) << c.code;
        EXPECT_NE(page.body.find(c.shown + " You can still pay without it."), std::string::npos) << c.code;
        // The line that promises a bonus ends in this text, as in "+ ₹20.00 bonus", so its absence
        // means that nothing was promised.
        EXPECT_EQ(page.body.find(" bonus</dd>"), std::string::npos) << c.code;
    }
    // The five payments were stored without coupon or bonus, so paying them later cannot bring the
    // refused coupon back.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM payments WHERE coupon = '' AND bonus_paise = 0"), "5");

    // A coupon removed after the page was opened gives nothing when the page is paid.
    const auto page = openPage(with(deposit(asha, "100", token), "promocode", "flat"));
    EXPECT_NE(page.body.find("+ ₹25.00 bonus"), std::string::npos) << page.body;
    // The coupon goes after the page has promised ₹25 and before it is paid. The payment must look
    // it up again and credit only the 10000 paise of the deposit.
    ASSERT_TRUE(api::CouponStore(server_->storage()).remove("FLAT"));
    EXPECT_EQ(submit(formToken(page.body), token).status, 303);
    EXPECT_EQ(wallet(asha), "10000,10000,0,1,0");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM coupon_uses"), "0");
}

TEST_F(PaymentPageTest, AReferredPlayersFirstDepositEarnsTheReferrerOneBonus) {
    const auto ravi = signUp("Ravi", "ravi@example.in", "9000000001");
    const auto code = queryText("SELECT r_code FROM users WHERE id = " + ravi.id);
    const auto asha = signUp("Asha", "asha@example.in", "9876543210", "pass-word-1", code);
    // Without this link between the players no bonus could be due and the rest would prove
    // nothing, so the test stops here if it is missing.
    ASSERT_EQ(queryText("SELECT parent_id FROM users WHERE id = " + asha.id), ravi.id);
    const auto token = pageToken(asha.id);

    // Two first deposits paid at the same moment still make one first deposit.
    const std::vector<std::string> forms = {openForm(deposit(asha, "100", token)),
                                            openForm(deposit(asha, "200", token))};
    // Two forms posted twice each: four threads compete for one referral bonus.
    for (const auto status : payAtOnce(forms, token, 2)) EXPECT_EQ(status, 303);
    EXPECT_EQ(wallet(asha), "30000,30000,0,1,0");
    // ₹50 once. Had both deposits counted as the first, this would be 10000.
    EXPECT_EQ(wallet(ravi), "5000,0,5000,0,0") << "the referral bonus is bonus money";
    EXPECT_EQ(ledger(ravi), "referral:5000:referral-" + asha.id);
    // The row is stored under the referred player, with the referrer as parent_id and the amount
    // paid to him.
    EXPECT_EQ(queryText("SELECT parent_id || ',' || paise FROM referral_bonuses WHERE user_id = " + asha.id),
              ravi.id + ",5000");

    // Later deposits, and the referrer's own (nobody referred Ravi), earn nobody anything.
    EXPECT_EQ(submit(openForm(deposit(asha, "700", token)), token).status, 303);
    const auto raviToken = pageToken(ravi.id);
    EXPECT_EQ(submit(openForm(deposit(ravi, "100", raviToken)), raviToken).status, 303);
    // Ravi's own ₹100 is added to his 5000 paise of bonus. Asha's later ₹700 brings him nothing
    // more.
    EXPECT_EQ(wallet(ravi), "15000,10000,5000,1,0");
    EXPECT_EQ(wallet(asha), "100000,100000,0,1,0");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM referral_bonuses"), "1");
    expectLedgersAddUp();
}

TEST_F(PaymentPageTest, AReferralRegistrationActivatesThePlayersOwnCode) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto token = pageToken(asha.id);
    // The referral panel's address: "?referable=true&coin=200&username=..&email=..".
    const auto page = openPage({{"referable", "true"},
                                {"coin", "200"},
                                {"username", asha.id},
                                {"email", "asha@example.in"},
                                {"token", token}});
    EXPECT_NE(page.body.find("activates your own referral code"), std::string::npos) << page.body;
    const auto receipt = follow(submit(formToken(page.body), token));
    EXPECT_NE(receipt.body.find("Your referral code is now active."), std::string::npos);
    // The last figure, referable, is now 1; the deposit itself is credited like an ordinary one.
    EXPECT_EQ(wallet(asha), "20000,20000,0,1,1");

    // An ordinary deposit neither sets nor clears it.
    const auto bob = signUp("Bob", "bob@example.in", "9000000002");
    const auto bobToken = pageToken(bob.id);
    // An explicit "false" must act like a link without the field.
    submit(openForm(with(deposit(bob, "200", bobToken), "referable", "false")), bobToken);
    EXPECT_EQ(wallet(bob), "20000,20000,0,1,0");
    submit(openForm(deposit(asha, "50", token)), token);
    // 20000 + 5000 paise, and the flag from the first payment stays at 1.
    EXPECT_EQ(wallet(asha), "25000,25000,0,1,1");
}

TEST_F(PaymentPageTest, EveryBadRequestGetsARefusalPageAndChangesNothing) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto ravi = signUp("Ravi", "ravi@example.in", "9000000001");
    const auto token = pageToken(asha.id);
    const auto raviToken = pageToken(ravi.id);
    // Prepares one payment for each situation: paid, cancelled, open, and open for too long. The
    // cases below refer to them by form token or id.
    const auto paid = openForm(deposit(asha, "100", token));
    ASSERT_EQ(submit(paid, token).status, 303);
    const auto cancelled = openForm(deposit(asha, "100", token));
    ASSERT_EQ(submit(cancelled, token, "cancel").status, 303);
    const auto open = openForm(deposit(asha, "100", token));
    const auto stale = openForm(deposit(asha, "100", token));
    // Makes the newest payment 3700 seconds old, just over an hour. This has to follow directly on
    // opening the stale form, since a payment opened in between would have the highest id.
    execute("UPDATE payments SET created_at = created_at - 3700 WHERE id = (SELECT MAX(id) FROM payments)");
    const auto paidId = queryText("SELECT MIN(id) FROM payments");
    // The stale payment is also still in state "open"; sorting by id picks the one opened before
    // it.
    const auto openId = queryText("SELECT id FROM payments WHERE state = 'open' ORDER BY id LIMIT 1");
    const auto chitra = signUp("Chitra", "chitra@example.in", "9000000004");
    // Token and form are made while the account is active and it is switched off afterwards, so
    // both are genuine and only the inactive account can be the reason for refusal.
    const auto chitraToken = pageToken(chitra.id);
    const auto chitrasForm = openForm(deposit(chitra, "100", chitraToken));
    server_->storage().setUserActive(std::stoll(chitra.id), false);
    // A link that would be accepted. The GET cases about tokens, names and amounts each change one
    // field of it, so the refusal can be traced to that field.
    const auto good = deposit(asha, "100", token);
    auto forged = token;
    // Replaces the last character by one that surely differs: "0" becomes "1" and anything else
    // "0". The rest of the token stays genuine.
    forged.back() = forged.back() == '0' ? '1' : '0';

    // The request is kept as a function and sent in the loop below, after the snapshot is taken.
    // Sent from the table, its effects would already be part of the snapshot.
    struct Case {
        std::string what;
        std::function<Response()> request;
        long status;
        std::string shown;
    };
    // Both helpers copy their arguments into the function they return, because the temporaries
    // they are called with are gone when the loop runs it.
    auto get = [&](PageClient::Fields query) { return [this, query] { return openPage(query); }; };
    auto post = [&](std::string form, std::string pageToken, std::string action = "pay") {
        return [this, form, pageToken, action] { return submit(form, pageToken, action); };
    };
    const std::string notValid = "This payment link is not valid or has expired.";
    const std::string wholeRupees = "The amount must be a whole number of rupees, like 500.";
    // The statuses follow the kind of problem: 403 for the token or account, 400 for a malformed
    // link or form, 404 for a payment the player does not have, 409 for one in the wrong state and
    // 410 for one left open too long. 100001 rupees is one over the limit, while 30 digits are
    // refused as not being a proper amount.
    const std::vector<Case> cases = {
        {"no token", get(without(good, "token")), 403, "This page needs the link the app opens."},
        {"an empty token", get(with(good, "token", "")), 403, "This page needs the link the app opens."},
        {"someone else's token", get(with(good, "token", raviToken)), 403,
         "This payment page was opened for another account."},
        {"no username", get(without(good, "username")), 403, "This payment page was opened for another account."},
        {"a name for the username", get(with(good, "username", "Asha")), 403,
         "This payment page was opened for another account."},
        {"an expired token", get(with(good, "token", pageToken(asha.id, -1))), 403, notValid},
        {"a forged token", get(with(good, "token", forged)), 403, notValid},
        {"the session token", get(with(good, "token", asha.token)), 403, notValid},
        {"a token of nobody", get(with(good, "token", pageToken("999"))), 403, notValid},
        {"no amount", get(without(good, "coin")), 400, "The amount to add is missing."},
        {"amount 0", get(with(good, "coin", "0")), 400, "The amount must be at least ₹1.00."},
        {"amount 000", get(with(good, "coin", "000")), 400, "The amount must be at least ₹1.00."},
        {"amount -5", get(with(good, "coin", "-5")), 400, wholeRupees},
        {"amount 12.5", get(with(good, "coin", "12.5")), 400, wholeRupees},
        {"amount 12.00", get(with(good, "coin", "12.00")), 400, wholeRupees},
        {"amount letters", get(with(good, "coin", "hundred")), 400, wholeRupees},
        {"amount with a space", get(with(good, "coin", " 100")), 400, wholeRupees},
        {"amount 1e3", get(with(good, "coin", "1e3")), 400, wholeRupees},
        {"amount over the limit", get(with(good, "coin", "100001")), 400,
         "The amount can be at most ₹1,00,000.00 at a time."},
        {"amount of 30 digits", get(with(good, "coin", std::string(30, '9'))), 400, wholeRupees},
        {"referable neither true nor false", get(with(good, "referable", "yes")), 400,
         "This payment link is not valid."},
        {"an unknown form token", post(api::PaymentStore::newFormToken(), token), 404, "This payment is not known."},
        {"no form token", post("", token), 400, "This payment form is not complete."},
        {"no action", post(open, token, ""), 400, "This payment form is not complete."},
        {"an unknown action", post(open, token, "refund"), 400, "This payment form is not complete."},
        {"another player's form", post(open, raviToken), 404, "This payment is not known."},
        {"another player cancelling", post(open, raviToken, "cancel"), 404, "This payment is not known."},
        {"a post without the token", post(open, ""), 403, "This page needs the link the app opens."},
        {"a post with an expired token", post(open, pageToken(asha.id, -1)), 403, notValid},
        {"paying a cancelled payment", post(cancelled, token), 409,
         "This payment was cancelled, so it cannot be paid."},
        {"cancelling a paid payment", post(paid, token, "cancel"), 409,
         "This payment is already paid, so it can no longer be cancelled."},
        {"a page left open over an hour", post(stale, token), 410, "This payment page has expired."},
        {"another player's receipt", get({{"receipt", paidId}, {"token", raviToken}}), 404,
         "This payment is not known."},
        {"the receipt of an open payment", get({{"receipt", openId}, {"token", token}}), 409,
         "This payment is not finished yet"},
        {"a receipt number that is not one", get({{"receipt", "first"}, {"token", token}}), 404,
         "This payment is not known."},
        {"an inactive account opening the page", get(deposit(chitra, "100", chitraToken)), 403,
         "Your account is inactive."},
        {"an inactive account paying", post(chitrasForm, chitraToken), 403, "Your account is inactive."},
        {"a receipt without the token", get({{"receipt", paidId}}), 403, "This page needs the link the app opens."},
    };
    // One snapshot serves all cases and is compared after the last of them. It shows that some
    // refusal changed something, but not which one.
    const auto before = moneySnapshot();
    for (const auto& c : cases) {
        const auto response = c.request();
        // Without a completed exchange there is no status or body to judge.
        ASSERT_TRUE(response.completed) << c.what << ": " << response.error;
        EXPECT_EQ(response.status, c.status) << c.what;
        EXPECT_EQ(response.header("content-type"), "text/html; charset=utf-8") << c.what;
        EXPECT_NE(response.body.find("<h1>Payment not possible</h1>"), std::string::npos) << c.what;
        EXPECT_NE(response.body.find(c.shown), std::string::npos) << c.what << ": " << response.body;
        // A refusal must not contain a form that could be posted.
        EXPECT_EQ(response.body.find("form_token"), std::string::npos) << c.what;
    }
    EXPECT_EQ(moneySnapshot(), before);
    // The open payment the refusals aimed at still pays, once.
    EXPECT_EQ(submit(open, token).status, 303);
    // 10000 paise from the payment made at the start and 10000 from this one; the cancelled and
    // the stale payment added nothing.
    EXPECT_EQ(wallet(asha), "20000,20000,0,1,0");
}

TEST_F(PaymentPageTest, PagesEscapeEveryValueAndAllowNoScript) {
    // The name holds all five characters that matter in HTML: both angle brackets, both kinds of
    // quote and the ampersand.
    const auto mallory = signUp("<script>alert('x')</script>&\"", "mallory@example.in", "9000000003");
    const auto token = pageToken(mallory.id);
    const auto page = openPage(with(deposit(mallory, "100", token), "promocode", "<img src=x onerror=alert(1)>"));
    ASSERT_EQ(page.status, 200);
    // Together with the form above and the refusal below, this covers three different pages, which
    // must all carry the same protective headers.
    const auto receipt = follow(submit(formToken(page.body), token));
    const auto refusal = openPage(with(deposit(mallory, "oops", token), "promocode", "x"));
    for (const auto* response : {&page, &receipt, &refusal}) {
        const auto& body = response->body;
        // Escaped text reads "&lt;script", which this search does not match, so it finds only a
        // real tag.
        EXPECT_EQ(body.find("<script"), std::string::npos);
        EXPECT_EQ(body.find("<img"), std::string::npos);
        EXPECT_EQ(response->header("cache-control"), "no-store");
        EXPECT_EQ(response->header("x-content-type-options"), "nosniff");
        EXPECT_EQ(response->header("referrer-policy"), "no-referrer");
        EXPECT_EQ(response->header("x-frame-options"), "DENY");
        // No script of any kind, and the one style sheet allowed by its hash alone.
        const auto policy = response->header("content-security-policy");
        EXPECT_EQ(policy.rfind("default-src 'none'; style-src 'sha256-", 0), 0u) << policy;
        EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
        EXPECT_NE(policy.find("form-action 'self'"), std::string::npos) << policy;
        // Skips the 7 characters of "<style>" to take exactly the text between the tags. A browser
        // hashes that same text, spaces and line breaks included, so one byte more or less would
        // give another hash.
        const auto open = body.find("<style>") + 7;
        const auto style = body.substr(open, body.find("</style>") - open);
        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(style.data()), style.size());
        // The 32 bytes of the digest take 44 characters in base64 and a closing zero, so 64 are
        // enough. The policy needs the standard alphabet with padding.
        char hash[64];
        sodium_bin2base64(hash, sizeof hash, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
        EXPECT_NE(policy.find(std::string("'sha256-") + hash + "'"), std::string::npos) << "the hash is the sheet's";
    }
    EXPECT_NE(page.body.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;"), std::string::npos);
    // The rejected coupon code is repeated in the explanation, so it needs the same escaping as
    // the name.
    EXPECT_NE(page.body.find("Coupon &lt;img src=x onerror=alert(1)&gt;: This coupon code is not valid."),
              std::string::npos);
}

TEST_F(PaymentPageTest, APlayerCanKeepOnlySoManyPagesOpen) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto token = pageToken(asha.id);
    std::string first;
    // openForm() expects status 200 each time, so 20 open pages are allowed. The first form is
    // kept to be finished later.
    for (int i = 0; i < 20; ++i) {
        const auto form = openForm(deposit(asha, "10", token));
        if (i == 0) first = form;
    }
    const auto refused = openPage(deposit(asha, "10", token));
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("You have too many payment pages open."), std::string::npos);
    // The refused 21st page must not have stored a payment.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM payments"), "20");
    // Finishing one makes room for another.
    submit(first, token, "cancel");
    EXPECT_EQ(openPage(deposit(asha, "10", token)).status, 200);
}

}  // namespace
