#include <curl/curl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/api/OtpServerFixture.h"

// What a hostile user tries against the accounts of the real server on 127.0.0.1: guessing passwords,
// asking the sign-up check which e-mails and numbers are registered, keeping a token alive after log-out or
// a password change, and names that hide what they say. While each runs, a normal player is checked too,
// from an address of their own (127.0.0.2 and on: the whole of 127/8 is this machine).
namespace {

using nlohmann::json;

class AccountAttackTest : public OtpServerFixture {
protected:
    // The envelope of a form posted from this local source address, with libcurl bound to it.
    json postFrom(const std::string& source, const Fields& fields, const std::string& token = {}) {
        CURL* curl = curl_easy_init();
        std::string body;
        for (const auto& [name, value] : fields) {
            char* escaped = curl_easy_escape(curl, value.c_str(), static_cast<int>(value.size()));
            body += (body.empty() ? "" : "&") + name + "=" + escaped;
            curl_free(escaped);
        }
        std::string answer;
        curl_slist* headers = nullptr;
        if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl, CURLOPT_INTERFACE, source.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t n, void* out) {
                static_cast<std::string*>(out)->append(data, size * n);
                return size * n;
            });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        const auto code = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        EXPECT_EQ(code, CURLE_OK) << curl_easy_strerror(code);
        return json::parse(answer, nullptr, false);
    }

    static Fields login(const std::string& who, const std::string& password) {
        return {{"TAG", "LOGIN"}, {"email", who}, {"password", password}};
    }
    static Fields check(const std::string& email, const std::string& mobile) {
        return {{"TAG", "FORM_VALIDATION"}, {"name", "Probe"}, {"email", email}, {"mobile", mobile}};
    }
    static Fields userInfo(const Account& account) { return {{"TAG", "USER_INFO"}, {"id", account.id}}; }
    static bool waits(const json& answer) {
        return answer.value("status", "") == "FAILED" &&
               answer.value("message", "").find("Please wait") != std::string::npos;
    }
    // A LOGIN from this source; the session token when it succeeded.
    std::string tokenOf(const std::string& source, const std::string& who, const std::string& password) {
        const auto answer = postFrom(source, login(who, password));
        EXPECT_EQ(answer.value("status", ""), "OK") << answer.dump();
        return answer.value("status", "") == "OK" ? answer["data"][0]["session_token"].get<std::string>() : "";
    }
    bool works(const Account& account, const std::string& token) {
        return postJson(userInfo(account), token).value("status", "") == "OK";
    }
};

TEST_F(AccountAttackTest, GuessingPasswordsMeetsGrowingWaitsThatLockNoPlayerOutForLong) {
    struct Case {
        const char* name;
        std::function<std::string(int)> guess;  // the login name of the i-th guess (password always wrong)
        int answeredAtMost;                     // guesses answered before the waits hold every one
    };
    const std::vector<Case> cases = {
        {"one account from one address", [](int) { return std::string("asha@example.in"); }, 6},
        {"the account by e-mail and by number",
         [](int i) { return std::string(i % 2 ? "9000000001" : "asha@example.in"); }, 6},
        {"one address over many accounts", [](int i) { return "nobody" + std::to_string(i) + "@example.in"; }, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int answered = 0;
        for (int i = 0; i < 40; ++i) {
            const auto answer = postJson(login(c.guess(i), "wrong-guess-" + std::to_string(i)));
            EXPECT_EQ(answer["status"], "FAILED");
            if (!waits(answer)) ++answered;
        }
        EXPECT_LE(answered, c.answeredAtMost) << "guesses inside the wait are refused, unanswered";
        // Meanwhile the player logs in from their own phone at once, with the right password.
        EXPECT_FALSE(tokenOf("127.0.0.2", "asha@example.in", "asha-pass-1").empty());
        EXPECT_FALSE(tokenOf("127.0.0.2", "ravi@example.in", "ravi-pass-1").empty());
        // From the attacked address too, a minute later at the most.
        advance(61);
        EXPECT_EQ(postJson(login("asha@example.in", "asha-pass-1"))["status"], "OK");
        advance(15 * 60);
    }
}

TEST_F(AccountAttackTest, TheSignUpCheckCannotBeAskedAtSpeedWhichAccountsExist) {
    int told = 0;
    for (int i = 0; i < 200; ++i) {
        const auto answer = postJson(check("person" + std::to_string(i) + "@example.in", "9100000000"));
        if (!waits(answer)) ++told;
    }
    EXPECT_LE(told, 21) << "each answer says whether the number is registered";
    const auto signUp = postJson({{"TAG", "SIGNUP"},
                                  {"name", "Probe"},
                                  {"email", "asha@example.in"},
                                  {"password", "pass-word-1"},
                                  {"mobile", "9100000000"},
                                  {"refralCode", ""}});
    EXPECT_TRUE(waits(signUp)) << "SIGNUP answers the same question: " << signUp.dump();

    // A new player filling in the form on their own phone meanwhile.
    EXPECT_EQ(postFrom("127.0.0.3", check("meera@example.in", "9000000003"))["status"], "OK");
    const auto created = postFrom("127.0.0.3", {{"TAG", "SIGNUP"},
                                                {"name", "Meera"},
                                                {"email", "meera@example.in"},
                                                {"password", "meera-pass-1"},
                                                {"mobile", "9000000003"},
                                                {"refralCode", ""}});
    EXPECT_EQ(created["status"], "OK") << created.dump();
}

TEST_F(AccountAttackTest, WeakPasswordsAreRefusedWhereverAPasswordIsChosen) {
    const auto reset = [&](const std::string& password) {
        const auto started =
            postJson({{"TAG", "FORGET_PASSWORD"}, {"email", "ravi@example.in"}, {"mobile", "9000000002"}});
        const auto record = json(std::stoll(started["data"][0]["record"].get<std::string>()));
        postJson({{"TAG", "VERIFY_OTP"}, {"otp", codeOf(record)}, {"record", record.dump()}});
        return postJson({{"TAG", "CHANGE_PASSWORD"},
                         {"password", password},
                         {"access_token", started["data"][0]["access_token"].get<std::string>()}});
    };
    const std::vector<std::function<json(const std::string&)>> forms = {
        [&](const std::string& password) {
            return postJson({{"TAG", "SIGNUP"},
                             {"name", "Weak"},
                             {"email", "weak@example.in"},
                             {"password", password},
                             {"mobile", "9000000009"},
                             {"refralCode", ""}});
        },
        [&](const std::string& password) {
            return postJson({{"TAG", "CHANGE_PASSWORD"},
                             {"user_id", asha_.id},
                             {"password", password},
                             {"old_password", "asha-pass-1"}},
                            asha_.token);
        },
        reset,
    };
    for (const std::string weak : {"a", "1234567890", "password", "pass1", "ab 12"}) {
        SCOPED_TRACE(weak);
        for (const auto& form : forms) {
            const auto answer = form(weak);
            EXPECT_EQ(answer["status"], "FAILED");
            EXPECT_NE(answer.value("message", "").find("at least 8 characters"), std::string::npos) << answer.dump();
        }
        advance(3600);  // the codes of the resets are limited by the hour
    }
    EXPECT_EQ(postJson(login("asha@example.in", "asha-pass-1"))["status"], "OK") << "nothing changed";
    EXPECT_EQ(postJson(login("ravi@example.in", "ravi-pass-1"))["status"], "OK");
    EXPECT_EQ(reset("ravi-new-pass-2")["status"], "OK") << "a password with a letter and a digit is taken";
}

TEST_F(AccountAttackTest, EndedSessionsStayEnded) {
    struct Case {
        const char* name;
        // Ends the stolen session (of asha_, from the thief's log-in) the way the player would.
        std::function<void(const std::string& stolen, const std::string& mine)> end;
        bool mineStays;  // whether the player's own session goes on
    };
    const std::vector<Case> cases = {
        {"log-out",
         [&](const std::string& stolen, const std::string&) {
             EXPECT_EQ(postJson({{"TAG", "LOGOUT"}}, stolen)["status"], "OK");
         },
         true},
        {"a password change",
         [&](const std::string&, const std::string& mine) {
             EXPECT_EQ(postJson({{"TAG", "CHANGE_PASSWORD"},
                                 {"user_id", asha_.id},
                                 {"password", "asha-pass-2"},
                                 {"old_password", "asha-pass-1"}},
                                mine)["status"],
                       "OK");
             postJson({{"TAG", "CHANGE_PASSWORD"},
                       {"user_id", asha_.id},
                       {"password", "asha-pass-1"},
                       {"old_password", "asha-pass-2"}},
                      mine);
         },
         true},
        {"a password reset",
         [&](const std::string&, const std::string&) {
             const auto started =
                 postJson({{"TAG", "FORGET_PASSWORD"}, {"email", "asha@example.in"}, {"mobile", "9000000001"}});
             const auto record = json(std::stoll(started["data"][0]["record"].get<std::string>()));
             postJson({{"TAG", "VERIFY_OTP"}, {"otp", codeOf(record)}, {"record", record.dump()}});
             EXPECT_EQ(postJson({{"TAG", "CHANGE_PASSWORD"},
                                 {"password", "asha-pass-1"},
                                 {"access_token", started["data"][0]["access_token"].get<std::string>()}})["status"],
                       "OK");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mine = tokenOf("127.0.0.2", "asha@example.in", "asha-pass-1");
        std::vector<std::string> stolen;
        for (int i = 0; i < 5; ++i)
            stolen.push_back(
                postJson(login("asha@example.in", "asha-pass-1"))["data"][0]["session_token"].get<std::string>());
        const auto renewed = postJson(userInfo(asha_), stolen[0])["data"][0].value("session_token", "");
        ASSERT_TRUE(works(asha_, stolen[0]) && works(asha_, renewed));
        c.end(stolen[0], mine);
        EXPECT_FALSE(works(asha_, stolen[0]));
        EXPECT_FALSE(works(asha_, renewed)) << "a renewed token is of the same session";
        EXPECT_EQ(works(asha_, mine), c.mineStays);
        EXPECT_TRUE(works(ravi_, ravi_.token)) << "another player's session is untouched";
        advance(3600);
    }
}

TEST_F(AccountAttackTest, LoggingInWithoutEndKeepsOnlyTheNewestSessions) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 101; ++i) {
        advance(1);
        tokens.push_back(
            postJson(login("asha@example.in", "asha-pass-1"))["data"][0]["session_token"].get<std::string>());
    }
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM api_sessions WHERE user_id = " + asha_.id), "100");
    EXPECT_FALSE(works(asha_, tokens.front())) << "the oldest gave way";
    EXPECT_TRUE(works(asha_, tokens.back()));
    EXPECT_TRUE(works(ravi_, ravi_.token));
}

TEST_F(AccountAttackTest, RenewalCannotKeepASessionBeyondItsLimitFromTheLogIn) {
    auto token = postJson(login("asha@example.in", "asha-pass-1"))["data"][0]["session_token"].get<std::string>();
    for (int day = 6; day < 30; day += 6) {
        advance(6 * 86400);
        const auto answer = postJson(userInfo(asha_), token);
        ASSERT_EQ(answer["status"], "OK") << "day " << day;
        token = answer["data"][0]["session_token"].get<std::string>();
    }
    advance(6 * 86400);  // day 30 of the session and past it: no renewal keeps it
    EXPECT_FALSE(works(asha_, token));
    EXPECT_FALSE(tokenOf("127.0.0.2", "asha@example.in", "asha-pass-1").empty()) << "a new log-in starts again";
}

TEST_F(AccountAttackTest, NamesAreLimitedToPrintableText) {
    const std::vector<std::string> names = {
        "Asha\x07",  // a control character
        "Ravi\xE2\x80\xAE"
        "ahsA",                 // a right-to-left override, so the name reads as another
        "\xE2\x81\xA6Meera",    // a direction isolate
        "Zen\xEF\xBB\xBForia",  // a zero-width no-break space
        "Line\xE2\x80\xA8"
        "Break",                // a line separator
        "\xEE\x80\x80Private",  // a private-use character
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto answer = postJson({{"TAG", "SIGNUP"},
                                {"name", name},
                                {"email", "new@example.in"},
                                {"password", "pass-word-1"},
                                {"mobile", "9000000008"},
                                {"refralCode", ""}});
        EXPECT_EQ(answer["status"], "FAILED") << answer.dump();
        answer = postJson({{"TAG", "CHANGE_NICK_NAME"}, {"user_id", asha_.id}, {"nick_name", name}}, asha_.token);
        EXPECT_EQ(answer["status"], "FAILED") << answer.dump();
    }
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM users WHERE email = 'new@example.in'"), "0");
    EXPECT_EQ(queryText("SELECT name FROM users WHERE id = " + asha_.id), "Asha");
    // Names of Indic scripts, with the joiners they need, go through.
    const auto answer = postJson({{"TAG", "SIGNUP"},
                                  {"name", "\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8D\xE0\xA4\xB7"},
                                  {"email", "new@example.in"},
                                  {"password", "pass-word-1"},
                                  {"mobile", "9000000008"},
                                  {"refralCode", ""}});
    EXPECT_EQ(answer["status"], "OK") << answer.dump();
}

}  // namespace
