/*
 * Registers referrers through the UPDATE_PARENT_CODE operation and checks the outcome from three
 * sides: the answer, the user record and the columns in the users table. The fixture signs up four
 * people, one of them with a referral code, and each test builds its referral chains from there.
 * Codes are read from the user record first, since a registration needs the other person's code.
 * Later checks build on earlier registrations in the same test, so the order of the calls matters.
 * Refused registrations are compared against a wallet snapshot taken just before each request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/api/WalletFixture.h"

namespace {

using nlohmann::json;

// Who referred whom, registered and listed over HTTP on the real server.
class ReferralsTest : public WalletFixture {
protected:
    // Asha has to exist and her code has to be read before Ravi signs up, because his sign-up
    // passes that code. Meera and Kiran sign up without one and start with no referrer.
    void SetUp() override {
        WalletFixture::SetUp();
        asha_ = signUp("Asha Rao", "asha@example.in", "9000000001");
        ashaCode_ = userInfo(asha_)["r_code"].get<std::string>();
        ravi_ = signUp("Ravi", "ravi@example.in", "9000000002", "pass-word-1", ashaCode_);
        meera_ = signUp("Meera", "meera@example.in", "9000000003");
        kiran_ = signUp("Kiran", "kiran@example.in", "9000000004");
    }
    // Sends the account's own id with its own token, so a refusal comes from the code and not from
    // the session. Requests with a foreign or absent token are posted directly in the tests.
    json parentCode(const Account& account, const std::string& code) {
        return postJson({{"TAG", "UPDATE_PARENT_CODE"}, {"user_id", account.id}, {"parent_id", code}}, account.token);
    }
    json friends(const Account& account) {
        const auto answer = postJson({{"TAG", "REFER_FRIEND_LIST"}, {"user", account.id}}, account.token);
        EXPECT_EQ(answer["status"], "OK") << answer.dump();
        return answer["data"];
    }
    // Reads both columns as one text, so a single comparison covers the referrer and the flag.
    // "0,0" means nothing has been registered, "0,1" that the user said nobody referred them, and
    // an id followed by ",0" a referrer named at sign-up and not yet confirmed.
    std::string parentOf(const Account& account) {
        return queryText("SELECT parent_id || ',' || parent_register FROM users WHERE id = " + account.id);
    }
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    static std::string lowerCased(std::string text) {
        for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    Account asha_, ravi_, meera_, kiran_;
    std::string ashaCode_;
};

TEST_F(ReferralsTest, ReferrersAreRegisteredOnceAndTheReferrerListsTheFriendsWithTheirBonus) {
    // Ravi named Asha when he signed up, which counts as registered.
    EXPECT_EQ(parentOf(ravi_), asha_.id + ",0");
    // The stored flag is still 0 here while the record answers "1", so the answer must take the
    // referrer named at sign-up into account and not just repeat the column.
    auto info = userInfo(ravi_);
    EXPECT_EQ(info["parent_register"], "1");
    EXPECT_EQ(info["parent_name"], "Asha Rao");

    EXPECT_EQ(userInfo(meera_)["parent_register"], "0");
    auto answer = parentCode(meera_, lowerCased(ashaCode_));
    ASSERT_EQ(answer["status"], "OK") << answer.dump();
    EXPECT_EQ(parentOf(meera_), asha_.id + ",1");
    info = userInfo(meera_);
    EXPECT_EQ(info["parent_register"], "1");
    EXPECT_EQ(info["parent_name"], "Asha Rao");

    // "123": nobody referred Kiran.
    ASSERT_EQ(parentCode(kiran_, "123")["status"], "OK");
    EXPECT_EQ(parentOf(kiran_), "0,1");
    info = userInfo(kiran_);
    EXPECT_EQ(info["parent_register"], "1");
    EXPECT_EQ(info["parent_name"], "");

    // Naming the same referrer again changes nothing, and confirms a referrer named at sign-up.
    ASSERT_EQ(parentCode(ravi_, ashaCode_)["status"], "OK");
    EXPECT_EQ(parentOf(ravi_), asha_.id + ",1");
    ASSERT_EQ(parentCode(meera_, ashaCode_)["status"], "OK");
    ASSERT_EQ(parentCode(kiran_, "123")["status"], "OK");
    EXPECT_EQ(parentOf(meera_), asha_.id + ",1");

    // The friends in the order they joined, each with the referral bonus paid for them.
    execute("UPDATE users SET created_at = 1767225600 WHERE id = " + ravi_.id);
    execute("UPDATE users SET created_at = 1767312000 WHERE id = " + meera_.id);
    // The join times are set by hand, one day (86400 seconds) apart, so that order and dates are
    // predictable. Only Meera gets a bonus row: 5000 paise is listed as "50.00", while Ravi, who
    // has none, is listed with "0.00".
    execute("INSERT INTO referral_bonuses (user_id, parent_id, paise, created_at) VALUES (" + meera_.id + ", " +
            asha_.id + ", 5000, 0)");
    EXPECT_EQ(friends(asha_),
              (json::array({{{"serial", "1"}, {"name", "Ravi"}, {"earning", "0.00"}, {"joined", "01 Jan 2026"}},
                            {{"serial", "2"}, {"name", "Meera"}, {"earning", "50.00"}, {"joined", "02 Jan 2026"}}})));
    EXPECT_EQ(friends(kiran_), json::array());
    EXPECT_EQ(friends(meera_), json::array());
}

TEST_F(ReferralsTest, TheFullUserRecordTellsTheReferralAndWithdrawalState) {
    auto info = userInfo(asha_);
    // Flags and amounts must arrive as JSON strings too, "0" and not 0, on an account that has
    // done nothing yet.
    for (const char* key : {"referable", "parent_register", "parent_name", "bank_name", "withdrawable"})
        EXPECT_TRUE(info.contains(key) && info[key].is_string()) << key;
    EXPECT_EQ(info["referable"], "0");
    EXPECT_EQ(info["parent_register"], "0");
    EXPECT_EQ(info["parent_name"], "");
    EXPECT_EQ(info["bank_name"], "");
    EXPECT_EQ(info["withdrawable"], "0.00");

    // Amounts are in paise: 40,000 + 12,345 + 1,000 = 53,345, shown as coin "533.45". Of that only
    // the 12,345 won can be withdrawn, and a redeem request for 100 rupees lowers it from "123.45"
    // to "23.45" while it waits.
    deposit(asha_, 40'000);
    win(asha_, 12'345);
    credit(asha_, 1'000, "bonus", 0, 0, 1'000);
    readyToWithdraw(asha_);
    execute("UPDATE users SET referable = 1 WHERE id = " + asha_.id);
    info = userInfo(asha_);
    EXPECT_EQ(info["referable"], "1");
    EXPECT_EQ(info["bank_name"], "HDFC Bank");
    EXPECT_EQ(info["coin"], "533.45");
    EXPECT_EQ(info["withdrawable"], "123.45") << "winnings only";
    ASSERT_EQ(postJson(redeem(asha_, "100"), asha_.token)["status"], "OK");
    EXPECT_EQ(userInfo(asha_)["withdrawable"], "23.45") << "less what waits to be paid";
}

TEST_F(ReferralsTest, BadReferrerCodesAreRefusedWithAReasonAndChangeNothing) {
    ASSERT_EQ(parentCode(meera_, ashaCode_)["status"], "OK");
    ASSERT_EQ(parentCode(kiran_, "123")["status"], "OK");
    // Zara was referred by Meera, whom Asha referred.
    const auto zara = signUp("Zara", "zara@example.in", "9000000005");
    // Makes a chain of two steps, Asha to Meera to Zara, so the cases can show that a circle is
    // refused through a friend's friend as well as through a direct friend.
    const auto meeraCode = userInfo(meera_)["r_code"].get<std::string>();
    const auto zaraCode = userInfo(zara)["r_code"].get<std::string>();
    ASSERT_EQ(parentCode(zara, meeraCode)["status"], "OK");
    const auto raviCode = userInfo(ravi_)["r_code"].get<std::string>();

    // The message is only a part of the expected text. An empty token stands for the account's own
    // session, "none" for sending no token, and anything else is sent as it is.
    struct Case {
        const char* what;
        Account account;
        std::string code;
        std::string message;
        std::string token;
    };
    const std::vector<Case> cases = {
        {"one's own code", asha_, ashaCode_, "You cannot use your own referral code.", ""},
        {"one's own code in small letters", asha_, lowerCased(ashaCode_), "You cannot use your own referral code.", ""},
        {"an unknown code", asha_, "ZZZZZZZZ", "The referral code is not valid.", ""},
        {"a code with quotes", asha_, "AB'--", "The referral code is not valid.", ""},
        {"a code with spaces", asha_, ashaCode_ + " ", "The referral code is not valid.", ""},
        {"no code", asha_, "", "Please fill in the field \"parent_id\".", ""},
        {"a code too long", asha_, std::string(33, 'A'), "too long", ""},
        {"a second referrer", meera_, raviCode, "already registered", ""},
        {"nobody after a referrer", meera_, "123", "already registered", ""},
        {"a referrer after nobody", kiran_, ashaCode_, "already registered", ""},
        {"another referrer than at sign-up", ravi_, meeraCode, "already registered", ""},
        {"a friend one referred", asha_, meeraCode, "friend you referred", ""},
        {"a friend's friend", asha_, zaraCode, "friend you referred", ""},
        {"someone else's user id", kiran_, ashaCode_, "your own account", meera_.token},
        {"no session", asha_, raviCode, "log in", "none"},
    };
    for (const auto& c : cases) {
        const auto before = walletSnapshot();
        const auto token = c.token.empty() ? c.account.token : c.token == "none" ? std::string() : c.token;
        const auto answer =
            postJson({{"TAG", "UPDATE_PARENT_CODE"}, {"user_id", c.account.id}, {"parent_id", c.code}}, token);
        EXPECT_EQ(answer["status"], "FAILED") << c.what;
        const auto message = answer.value("message", "");
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(walletSnapshot(), before) << c.what;
    }
    EXPECT_EQ(parentOf(asha_), "0,0") << "Asha may still name her referrer";
    const auto kiranCode = userInfo(kiran_)["r_code"].get<std::string>();
    // Kiran registered that nobody referred him, so no chain leads from him back to Asha and she
    // can still name him after all the refusals.
    ASSERT_EQ(parentCode(asha_, kiranCode)["status"], "OK") << "Kiran is outside Asha's circle of friends";
    EXPECT_EQ(parentOf(asha_), kiran_.id + ",1");

    // Asha's list asked for with Meera's session is refused, and data is still an array, only
    // empty.
    const auto other = postJson({{"TAG", "REFER_FRIEND_LIST"}, {"user", asha_.id}}, meera_.token);
    EXPECT_EQ(other["status"], "FAILED");
    EXPECT_EQ(other["data"], json::array());
}

}  // namespace
