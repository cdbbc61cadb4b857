/*
 * Follows a coupon from the operator's command line to the app's check and the payment page, with
 * rummy-api-admin and the server working on one database. The admin tool creates or removes a
 * coupon, COUPON_CODE reports its terms without using it up, and a completed deposit pays the
 * bonus and records the use. Amounts are typed and shown in rupees but held in paise, so one rupee
 * is 100 in the wallet and in the queries. The refusal tests also confirm that nothing was stored.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "tests/api/PaymentPageFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// The operator's coupons, edited with the real rummy-api-admin on the running server's database, as the
// app's COUPON_CODE check and the payment page see them.
class CouponsTest : public PaymentPageFixture {
protected:
    // Keeps the exit code and the two streams apart, so that a test can require a refused command
    // to explain itself in errors and leave output empty.
    struct Run {
        int status;
        std::string output;
        std::string errors;
    };
    // The database arguments and the word "coupons" are put in front of the caller's words. An
    // empty command therefore runs "coupons" alone, which is one of the refused cases.
    Run admin(std::vector<std::string> command) {
        auto arguments = adminDatabase(folder_);
        arguments.push_back("coupons");
        command.insert(command.begin(), arguments.begin(), arguments.end());
        ChildProcess tool(RUMMY_API_ADMIN_PATH, command, {}, folder_.file("admin-" + std::to_string(++runs_)));
        EXPECT_TRUE(tool.started());
        // Waits for the exit before reading the streams, so that what the tool printed is
        // complete.
        const int status = tool.waitForExit(std::chrono::seconds(20));
        return {status, tool.output(), tool.errors()};
    }
    // The session is the account's own in either case. Passing a user changes only the id in the
    // form, which is how a request for somebody else is made.
    nlohmann::json check(const Account& account, const std::string& code, const std::string& user = {}) {
        return postJson({{"TAG", "COUPON_CODE"}, {"code", code}, {"user", user.empty() ? account.id : user}},
                        account.token);
    }
    // tm_year counts from 1900, so 1901 gives the following year: in 2030 it is 130, and 130 +
    // 1901 = 2031. An expiry date built on it is never in the past.
    static std::string nextYear() {
        const std::time_t now = std::time(nullptr);
        std::tm parts{};
        gmtime_r(&now, &parts);
        return std::to_string(parts.tm_year + 1901);
    }

    TemporaryFolder folder_{"rummy-coupons-admin"};
    int runs_ = 0;
};

TEST_F(CouponsTest, AnOperatorsCouponIsCheckedByTheAppAndPaidOnThePage) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto year = nextYear();
    // The code is typed in small letters and reported as DIWALI. The checks below use other mixes
    // of case and must find the same coupon.
    auto run =
        admin({"add", "diwali", "--percent", "10", "--max", "500", "--min", "100", "--expires", year + "-11-15"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(
        run.output,
        "added coupon DIWALI: 10% bonus up to ₹500.00 on a deposit of ₹100.00 or more, until 15 Nov " + year + "\n");
    // A minimum of 0 is allowed and is worded as "on any deposit" in the check and in the list.
    run = admin({"add", "FLAT50", "--bonus", "50", "--min", "0"});
    ASSERT_EQ(run.status, 0) << run.errors;

    auto answer = check(asha, "Diwali");
    EXPECT_EQ(answer["status"], "OK") << answer.dump();
    EXPECT_EQ(answer["message"],
              "Coupon DIWALI: 10% bonus up to ₹500.00 on a deposit of ₹100.00 or more, until 15 Nov " + year + ".");
    EXPECT_EQ(answer["data"][0]["min_deposit"], "100.00");
    EXPECT_EQ(check(asha, "flat50")["message"], "Coupon FLAT50: ₹50.00 bonus on any deposit.");

    const auto token = pageToken(asha.id);
    // Ten percent of ₹6000 would be ₹600, but the coupon's cap brings the bonus down to ₹500.
    const auto page = openPage(with(deposit(asha, "6000", token), "promocode", "diwali"));
    EXPECT_NE(page.body.find("+ ₹500.00 bonus"), std::string::npos) << page.body;
    // The page has to be opened first, because the submission needs the form token from its body.
    // The earlier COUPON_CODE check must not have counted as a use, or the bonus would be refused
    // here.
    EXPECT_EQ(submit(formToken(page.body), token).status, 303);
    // In paise: the deposit of 600000 plus the bonus of 50000 makes 650000.
    EXPECT_EQ(wallet(asha), "650000,600000,50000,1,0");

    // Now the deposit has used the coupon, so the same question gets a refusal for this player.
    answer = check(asha, "DIWALI");
    EXPECT_EQ(answer["status"], "FAILED");
    EXPECT_EQ(answer["message"], "You have already used this coupon.");
    run = admin({"list"});
    EXPECT_EQ(run.status, 0);
    // Codes are padded with spaces so that the terms line up. The count is worded for its number:
    // "1 time" but "0 times".
    EXPECT_EQ(run.output, "DIWALI        10% bonus up to ₹500.00 on a deposit of ₹100.00 or more, until 15 Nov " +
                              year +
                              "; used 1 time\n"
                              "FLAT50        ₹50.00 bonus on any deposit; used 0 times\n");

    // Removed, it is refused; the list keeps it under --all, and it can come back with new terms.
    EXPECT_EQ(admin({"remove", "flat50"}).output, "removed coupon FLAT50\n");
    EXPECT_EQ(check(asha, "FLAT50")["message"], "This coupon code is not valid.");
    EXPECT_EQ(admin({"list"}).output.find("FLAT50"), std::string::npos);
    EXPECT_NE(
        admin({"list", "--all"}).output.find("FLAT50        ₹50.00 bonus on any deposit; used 0 times  (removed)"),
        std::string::npos);
    // Adding a code that is still active is refused, but a removed one may be added again. The new
    // bonus of ₹75 and minimum of ₹10 replace the former terms.
    ASSERT_EQ(admin({"add", "FLAT50", "--bonus", "75", "--min", "10"}).status, 0);
    EXPECT_EQ(check(asha, "FLAT50")["message"], "Coupon FLAT50: ₹75.00 bonus on a deposit of ₹10.00 or more.");
}

TEST_F(CouponsTest, TheAppsCheckRefusesWhatThePlayerCannotUse) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto ravi = signUp("Ravi", "ravi@example.in", "9000000001");
    // OLD ended one second ago, while NEW is given no end. The remaining numbers are the same, so
    // the expiry is what sets them apart.
    addCoupon("OLD", 10, 5000, 0, std::time(nullptr) - 1);
    addCoupon("NEW", 10, 5000, 0);
    // Spaces inside a code are not dropped, so "N E W" does not match NEW. An empty code and one
    // of 65 characters are turned down by the checks on the field, with messages that name it.
    const struct {
        std::string code;
        std::string message;
    } cases[] = {
        {"NOSUCH", "This coupon code is not valid."},
        {"OLD", "This coupon has expired."},
        {"N E W", "This coupon code is not valid."},
        {"", "Please fill in the field \"code\"."},
        {std::string(65, 'N'), "The field \"code\" is too long (at most 64 characters)."},
    };
    for (const auto& c : cases) {
        const auto answer = check(asha, c.code);
        EXPECT_EQ(answer["status"], "FAILED") << c.code;
        EXPECT_EQ(answer["message"], c.message) << c.code;
    }
    // The session belongs to one player and the form names the other. The coupon itself is good,
    // so the refusal is about whose account it is.
    EXPECT_EQ(check(asha, "NEW", ravi.id)["message"], "You can only act for your own account.");
    EXPECT_EQ(postJson({{"TAG", "COUPON_CODE"}, {"code", "NEW"}, {"user", asha.id}})["message"],
              "Please log in first.");
    // The same coupon passes for the player's own account, which shows that the two refusals
    // before it were not caused by the coupon.
    EXPECT_EQ(check(asha, "new")["status"], "OK");
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM coupon_uses"), "0") << "checking uses nothing";
}

TEST_F(CouponsTest, TheAdminToolRefusesBadCouponsAndChangesNothing) {
    // Stored first so that the duplicate case has an active coupon to collide with, and so that
    // the comparison at the end has a row to protect.
    ASSERT_EQ(admin({"add", "TAKEN", "--bonus", "10", "--min", "0"}).status, 0);
    // Exit code 2 means the command is wrong in itself, and 1 means it is well formed but does not
    // fit the stored coupons, as with an existing or unknown code. Several cases sit just past a
    // limit: 33 letters where 32 are allowed, 101 percent, or three decimals in 10.505. 2030-02-30
    // has the right shape but is no real day.
    const struct {
        std::vector<std::string> command;
        int status;
        std::string error;
    } cases[] = {
        {{"add", "TAKEN", "--bonus", "20", "--min", "0"}, 1, "the coupon TAKEN exists"},
        {{"add"}, 2, "coupons add needs a CODE"},
        {{"add", "bad code!", "--bonus", "10", "--min", "0"}, 2, "a code is 1 to 32 letters"},
        {{"add", std::string(33, 'A'), "--bonus", "10", "--min", "0"}, 2, "a code is 1 to 32 letters"},
        {{"add", "X", "--min", "0"}, 2, "either --percent or --bonus"},
        {{"add", "X", "--percent", "5", "--bonus", "10", "--max", "5", "--min", "0"}, 2, "either --percent or --bonus"},
        {{"add", "X", "--percent", "5", "--min", "0"}, 2, "needs --max"},
        {{"add", "X", "--percent", "5", "--max", "50"}, 2, "needs --min"},
        {{"add", "X", "--percent", "0", "--max", "50", "--min", "0"}, 2, "from 1 to 100"},
        {{"add", "X", "--percent", "101", "--max", "50", "--min", "0"}, 2, "from 1 to 100"},
        {{"add", "X", "--percent", "7.5", "--max", "50", "--min", "0"}, 2, "from 1 to 100"},
        {{"add", "X", "--percent", "5", "--max", "0", "--min", "0"}, 2, "--max must be above 0"},
        {{"add", "X", "--percent", "5", "--max", "-5", "--min", "0"}, 2, "--max takes rupees"},
        {{"add", "X", "--bonus", "10.505", "--min", "0"}, 2, "--bonus takes rupees"},
        {{"add", "X", "--bonus", "200000", "--min", "0"}, 2, "--bonus must be above 0"},
        {{"add", "X", "--bonus", "10", "--max", "5", "--min", "0"}, 2, "--max goes with --percent only"},
        {{"add", "X", "--bonus", "10", "--min", "0", "--expires", "2030-02-30"}, 2, "YYYY-MM-DD"},
        {{"add", "X", "--bonus", "10", "--min", "0", "--expires", "31-12-2030"}, 2, "YYYY-MM-DD"},
        {{"add", "X", "--bonus", "10", "--min", "0", "--expires", "2001-01-01"}, 2, "already over"},
        {{"add", "X", "--bonus", "10", "--min", "0", "--colour", "red"}, 2, "does not know --colour"},
        {{"add", "X", "--bonus", "10", "--min"}, 2, "--min needs a value"},
        {{"add", "X", "--bonus", "10", "--bonus", "20", "--min", "0"}, 2, "--bonus is given twice"},
        {{"remove", "NOSUCH"}, 1, "there is no active coupon NOSUCH"},
        {{"remove"}, 2, "coupons remove takes one CODE"},
        {{"list", "--everything"}, 2, "coupons list takes only --all"},
        {{"refund"}, 2, "unknown command coupons refund"},
        {{}, 2, "coupons needs a command"},
    };
    // Each row is joined into one text and the rows are sorted by code, so the two lists can be
    // compared as they are.
    const auto before = queryRows("SELECT code || bonus_paise || active FROM coupons ORDER BY code");
    for (const auto& c : cases) {
        const auto run = admin(c.command);
        EXPECT_EQ(run.status, c.status) << run.errors;
        // Only a part of the message is compared, enough to show that the command was refused for
        // the reason the case is about.
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    // TAKEN must still have its bonus of ₹10 and not the ₹20 from the first case, and none of the
    // X coupons may have been added.
    EXPECT_EQ(queryRows("SELECT code || bonus_paise || active FROM coupons ORDER BY code"), before);
}

}  // namespace
