/*
 * Checks both ways to change a password through the API: with the token of a forgotten-password
 * reset, or with a signed-in session and the old password. A reset has a fixed order: forget()
 * gives a token and a record, codeOf() finds the code sent for that record, verify() confirms it,
 * and only then is the form from reset() accepted with that token. The helpers build or post the
 * forms, and login() shows which password the account now has. Refusals are judged by their
 * message and by an equal snapshot() before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/api/OtpServerFixture.h"

namespace {

using nlohmann::json;

class PasswordResetTest : public OtpServerFixture {
protected:
    // The token goes into CHANGE_PASSWORD, while the record says which code has to be verified
    // first. After a refused start the token is empty and the record is JSON null.
    struct Reset {
        std::string token;
        json record;
    };

    // Starts a reset, by default Asha's, and answers its token and record. A refusal is reported
    // with EXPECT and an empty Reset, since gtest's ASSERT macros cannot be used in a function
    // that returns a value. A caller that cannot go on without a token has to check it itself.
    Reset forget(const std::string& email = "asha@example.in", const std::string& mobile = "9000000001") {
        const auto answer = postJson({{"TAG", "FORGET_PASSWORD"}, {"email", email}, {"mobile", mobile}});
        EXPECT_EQ(answer.value("status", ""), "OK") << answer.dump();
        if (answer.value("status", "") != "OK") return {};
        const auto& data = answer["data"][0];
        // The answer gives the record as text but the outbox is compared with a number, and in
        // JSON "7" and 7 are not equal, so the text is converted here.
        return {data["access_token"].get<std::string>(), json(std::stoll(data["record"].get<std::string>()))};
    }
    // The form names no user and is posted without a session: the token alone decides whose
    // password changes.
    static Fields reset(const std::string& password, const std::string& token) {
        return {{"TAG", "CHANGE_PASSWORD"}, {"password", password}, {"access_token", token}};
    }
    // The form only claims a user_id. The session token that backs the claim is passed separately,
    // as the second argument of postJson().
    static Fields change(const Account& account, const std::string& password, const std::string& old) {
        return {{"TAG", "CHANGE_PASSWORD"}, {"user_id", account.id}, {"password", password}, {"old_password", old}};
    }
    std::string login(const std::string& password) {
        return postJson({{"TAG", "LOGIN"}, {"email", "asha@example.in"}, {"password", password}})["status"];
    }
};

TEST_F(PasswordResetTest, AForgottenPasswordIsResetOnceTheCodeToTheMobileIsVerified) {
    const auto started = forget("ASHA@Example.in", "9000000001");
    ASSERT_FALSE(started.token.empty());
    const auto line = outbox().back();
    EXPECT_EQ(line["to"], "9000000001");
    EXPECT_EQ(line["purpose"], "reset");
    EXPECT_EQ(line["record"], started.record);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM password_resets WHERE token_hash = '" + started.token + "'"), "0")
        << "only the token's hash is stored";

    // The same form is posted before and after the code is verified, so verification is the only
    // difference. The early try must not use up the token either.
    auto answer = postJson(reset("new-pass-1", started.token));
    EXPECT_EQ(answer["message"], "Please verify the OTP sent to your mobile number first.");
    EXPECT_EQ(postJson(verify(codeOf(started.record), started.record))["message"], "Your OTP is verified.");
    answer = postJson(reset("new-pass-1", started.token));
    EXPECT_EQ(answer["status"], "OK") << answer.dump();
    EXPECT_EQ(answer["message"], "Your password has been changed.");
    EXPECT_EQ(login("new-pass-1"), "OK");
    // The old password has to stop working; otherwise the new one would have been added beside it.
    EXPECT_EQ(login("asha-pass-1"), "FAILED");
}

TEST_F(PasswordResetTest, ASignedInPlayerChangesTheirPasswordWithTheOldOne) {
    const auto answer = postJson(change(asha_, "new-pass-2", "asha-pass-1"), asha_.token);
    EXPECT_EQ(answer["status"], "OK") << answer.dump();
    EXPECT_EQ(answer["message"], "Your password has been changed.");
    EXPECT_EQ(login("new-pass-2"), "OK");
    EXPECT_EQ(login("asha-pass-1"), "FAILED");
}

TEST_F(PasswordResetTest, RefusedResetsAndChangesChangeNothing) {
    struct Case {
        const char* what;
        // Prepares the case and answers the form to post with its session token, empty for none.
        // It is a function so that it runs inside the loop, on the server just started for the
        // case, and not while the table is being built.
        std::function<std::pair<Fields, std::string>()> arrange;
        std::string message;
    };
    // A reset that is ready to be used: its code is verified, its password not yet changed.
    const auto verified = [this] {
        const auto started = forget();
        EXPECT_EQ(postJson(verify(codeOf(started.record), started.record))["status"], "OK");
        return started;
    };
    const auto forgetForm = [](const std::string& email, const std::string& mobile) {
        return Fields{{"TAG", "FORGET_PASSWORD"}, {"email", email}, {"mobile", mobile}};
    };
    const std::vector<Case> cases = {
        {"the wrong mobile",
         [&] {
             // This and the next three cases expect one and the same message, so the answer does
             // not tell which of the two fields was wrong.
             return std::pair{forgetForm("asha@example.in", "9000000002"), std::string()};
         },
         "You have entered wrong credentials."},
        {"the wrong e-mail",
         [&] {
             return std::pair{forgetForm("ravi@example.in", "9000000001"), std::string()};
         },
         "You have entered wrong credentials."},
        {"an unknown e-mail",
         [&] {
             return std::pair{forgetForm("nobody@example.in", "9000000001"), std::string()};
         },
         "You have entered wrong credentials."},
        {"the mobile as the e-mail",
         [&] {
             return std::pair{forgetForm("9000000001", "9000000001"), std::string()};
         },
         "You have entered wrong credentials."},
        {"a reset before its code was verified",
         [&] {
             return std::pair{reset("new-pass-1", forget().token), std::string()};
         },
         "Please verify the OTP sent to your mobile number first."},
        {"a reset whose code was verified by a wrong try",
         [&] {
             const auto started = forget();
             // A try with a wrong code must leave the record unverified, so the reset is refused
             // as if no try had been made.
             postJson(verify(wrong(codeOf(started.record)), started.record));
             return std::pair{reset("new-pass-1", started.token), std::string()};
         },
         "Please verify the OTP sent to your mobile number first."},
        {"a reset token used before",
         [&] {
             const auto started = verified();
             EXPECT_EQ(postJson(reset("new-pass-1", started.token))["status"], "OK");
             // A different password from the first use, so that a second change would show in the
             // snapshot.
             return std::pair{reset("new-pass-2", started.token), std::string()};
         },
         "This password reset has already been used."},
        {"an older reset after a newer one changed the password",
         [&] {
             const auto older = verified();
             // Both resets are verified and usable until the newer one changes the password. That
             // also ends the older one, although its own token was not used.
             EXPECT_EQ(postJson(reset("new-pass-1", verified().token))["status"], "OK");
             return std::pair{reset("new-pass-2", older.token), std::string()};
         },
         "This password reset has already been used."},
        {"a reset after fifteen minutes",
         [&] {
             const auto started = verified();
             // Moves the clock on by 900 seconds. A reset of that age is refused even though its
             // code was verified in time.
             advance(15 * 60);
             return std::pair{reset("new-pass-1", started.token), std::string()};
         },
         "This password reset has expired. Please start again."},
        {"a made-up reset token",
         [&] {
             return std::pair{reset("new-pass-1", "not-a-token"), std::string()};
         },
         "This password reset is not valid. Please start again."},
        {"a record's code passed off as a token",
         [&] {
             const auto started = forget();
             return std::pair{reset("new-pass-1", codeOf(started.record)), std::string()};
         },
         "This password reset is not valid. Please start again."},
        {"an empty new password",
         [&] {
             return std::pair{reset("", verified().token), std::string()};
         },
         "Please fill in the field \"password\"."},
        {"a wrong old password",
         [&] {
             return std::pair{change(asha_, "new-pass-1", "asha-pass-2"), asha_.token};
         },
         "Your old password is not correct."},
        {"no old password",
         [&] {
             return std::pair{Fields{{"TAG", "CHANGE_PASSWORD"}, {"user_id", asha_.id}, {"password", "new-pass-1"}},
                              asha_.token};
         },
         "Please fill in the field \"old_password\"."},
        {"someone else's user_id",
         [&] {
             // The form carries Ravi's id but the session is Asha's; the session decides for whom
             // she may act.
             return std::pair{change(ravi_, "new-pass-1", "ravi-pass-1"), asha_.token};
         },
         "You can only act for your own account."},
        {"a user_id without a session",
         [&] {
             return std::pair{change(asha_, "new-pass-1", "asha-pass-1"), std::string()};
         },
         "Please log in first."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Restarts the fixture by hand, so that each case has fresh accounts and codes. On one
        // server the cases would ask for eight codes for Asha's mobile, more than the five allowed
        // in an hour, and a password changed by one case would spoil the next.
        TearDown();
        SetUp();
        const auto [form, token] = test.arrange();
        // Taken after arrange(), which itself writes resets, codes and sometimes a new password.
        // Only the post that follows has to change nothing.
        const auto before = snapshot();
        const auto answer = postJson(form, token);
        EXPECT_EQ(answer["status"], "FAILED");
        EXPECT_EQ(answer["message"], test.message);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(PasswordResetTest, ResetCodesCountTowardsTheMobilesHourlyLimit) {
    // Each call expects "OK" and sends one code, so five are allowed and the sixth request is the
    // first to be refused.
    for (int i = 0; i < 5; ++i) forget();
    const auto before = snapshot();
    const auto answer = postJson({{"TAG", "FORGET_PASSWORD"}, {"email", "asha@example.in"}, {"mobile", "9000000001"}});
    EXPECT_EQ(answer["message"], "Too many OTPs were sent to this number. Please try again later.");
    EXPECT_EQ(snapshot(), before) << "no reset is stored without its code";
}

}  // namespace
