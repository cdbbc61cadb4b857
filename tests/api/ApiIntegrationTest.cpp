/*
 * Sends the app's form requests over HTTP to a running server and checks both the JSON answer and
 * what ends up in the database. Each request names its action in TAG, and those that act for a
 * user also carry the session token that signing up returned. Several tests take a database
 * snapshot after the sign-ups, send requests that must be refused and compare the snapshot again,
 * so a refusal that still wrote something is caught. Others read single columns to confirm what
 * was stored.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "server/auth/SessionToken.h"
#include "tests/support/ApiServerFixture.h"

namespace {

class ApiIntegrationTest : public ApiServerFixture {};

TEST_F(ApiIntegrationTest, SignUpThenLogInByEmailOrMobileAndReadTheWholeRecord) {
    const auto account = signUp("Asha Rao", "asha@example.in", "9876543210");
    ASSERT_FALSE(account.id.empty());
    // The test knows the server's secret, so it can check the signature itself and see that the
    // token names the new account.
    const auto claims = SessionToken::verify(account.token, kSecret, std::time(nullptr));
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->userId, account.id);

    // The email is typed in another case than at sign-up. The login must still find the account,
    // and the record must return the address as it was first given.
    for (const std::string loginName : {"ASHA@example.IN", "9876543210"}) {
        const auto answer = postJson({{"TAG", "LOGIN"}, {"email", loginName}, {"password", "pass-word-1"}});
        ASSERT_EQ(answer["status"], "OK") << loginName << " " << answer.dump();
        const auto& user = answer["data"][0];
        EXPECT_EQ(user["id"], account.id);
        EXPECT_EQ(user["name"], "Asha Rao");
        EXPECT_EQ(user["email"], "asha@example.in");
        EXPECT_EQ(user["mobile"], "9876543210");
        EXPECT_EQ(user["state"], "");
        EXPECT_EQ(user["coin"], "0.00");
        EXPECT_TRUE(SessionToken::verify(user["session_token"].get<std::string>(), kSecret, std::time(nullptr)));
    }

    // Besides asking for the record, this request hands over the device's push token, which is
    // looked up in the users table further down.
    const auto info = postJson({{"TAG", "USER_INFO"}, {"id", account.id}, {"token", "push-token-1"}}, account.token);
    ASSERT_EQ(info["status"], "OK") << info.dump();
    const auto& record = info["data"][0];
    // Every value has to be a JSON string, even numbers and flags such as port and status. The key
    // is tested with contains() first because the record is const, and indexing a const object by
    // a missing key is undefined.
    for (const char* key : {"id",
                            "name",
                            "email",
                            "mobile",
                            "coin",
                            "deposite",
                            "bonus",
                            "r_code",
                            "first_payment",
                            "access_token",
                            "status",
                            "app_version",
                            "app_url",
                            "update_pop",
                            "icard_verify",
                            "bank_verify",
                            "pan_number",
                            "kyc_name",
                            "aadhar_verification",
                            "aadhar_number",
                            "prime",
                            "Bank",
                            "Identitycard",
                            "mobile_v",
                            "email_v",
                            "account_name",
                            "account_number",
                            "ifsc",
                            "api_key",
                            "port",
                            "ipAddress",
                            "session_token"})
        EXPECT_TRUE(record.contains(key) && record[key].is_string()) << key;
    EXPECT_EQ(record["status"], "1");
    EXPECT_EQ(record["ipAddress"], "127.0.0.1");
    EXPECT_EQ(record["port"], "9933");
    EXPECT_EQ(record["api_key"], "room-key-for-tests");
    EXPECT_EQ(record["app_version"], "1.0");
    EXPECT_EQ(record["r_code"].get<std::string>().size(), 8u);
    // The stored hash never leaves the server.
    EXPECT_FALSE(record.contains("password"));
    // Searches the whole answer as text, so a hash under any other key would be found too.
    EXPECT_EQ(info.dump().find("$argon2id$"), std::string::npos);
    EXPECT_EQ(queryText("SELECT fcm_token FROM users WHERE id = " + account.id), "push-token-1");

    // The account pages' token travels in a page address, so it must not work as the session.
    const auto pageToken = record["access_token"].get<std::string>();
    EXPECT_NE(pageToken, record["session_token"]);
    EXPECT_FALSE(SessionToken::verify(pageToken, kSecret, std::time(nullptr)));
    // The id is the account's own, so the token is the only thing wrong with this request.
    EXPECT_EQ(postJson({{"TAG", "USER_INFO"}, {"id", account.id}}, pageToken)["status"], "FAILED");
    // Only one user exists, so the query needs no condition. The first 10 characters are exactly
    // the prefix "$argon2id$", which shows that a hash was stored and not the password.
    EXPECT_EQ(queryText("SELECT substr(password_hash, 1, 10) FROM users"), "$argon2id$");
}

TEST_F(ApiIntegrationTest, WrongPasswordAndUnknownLoginAreRefusedAlike) {
    signUp("Asha", "asha@example.in", "9876543210");
    // Taken after the sign-up, so that only the effects of the two failed logins are compared.
    const auto before = databaseSnapshot();
    const auto wrong = postJson({{"TAG", "LOGIN"}, {"email", "asha@example.in"}, {"password", "not-it"}});
    const auto unknown = postJson({{"TAG", "LOGIN"}, {"email", "nobody@example.in"}, {"password", "pass-word-1"}});
    EXPECT_EQ(wrong["status"], "FAILED");
    EXPECT_EQ(unknown["status"], "FAILED");
    EXPECT_FALSE(wrong["message"].get<std::string>().empty());
    // The same message for both cases keeps a caller from finding out which addresses have an
    // account.
    EXPECT_EQ(wrong["message"], unknown["message"]);
    EXPECT_TRUE(wrong["data"].empty());
    EXPECT_EQ(databaseSnapshot(), before);
}

TEST_F(ApiIntegrationTest, InactiveAccountCannotLogInAndUserInfoTellsTheAppToSignOut) {
    const auto account = signUp("Asha", "asha@example.in", "9876543210");
    ASSERT_TRUE(server_->storage().setUserActive(std::stoll(account.id), false));

    // The password is right this time, so the message may say that the account is inactive.
    const auto login = postJson({{"TAG", "LOGIN"}, {"email", "asha@example.in"}, {"password", "pass-word-1"}});
    EXPECT_EQ(login["status"], "FAILED");
    EXPECT_NE(login["message"].get<std::string>().find("inactive"), std::string::npos);

    // A token issued before the account was switched off still proves who asks, but gets no record.
    const auto info = postJson({{"TAG", "USER_INFO"}, {"id", account.id}}, account.token);
    EXPECT_EQ(info["status"], "FAILED");
    // Unlike other refusals, this one carries a record: status "0" and the id tell the app which
    // account to sign out, while the room key and a new session token are held back.
    ASSERT_EQ(info["data"].size(), 1u);
    EXPECT_EQ(info["data"][0]["status"], "0");
    EXPECT_EQ(info["data"][0]["id"], account.id);
    EXPECT_FALSE(info["data"][0].contains("api_key"));
    EXPECT_FALSE(info["data"][0].contains("session_token"));

    const auto before = databaseSnapshot();
    EXPECT_EQ(postJson({{"TAG", "UPDATE_FCM"}, {"fcm", "x"}, {"user_id", account.id}}, account.token)["status"],
              "FAILED");
    // The status sent here is the online flag, not the switch that turned the account off, so it
    // could not reactivate the account in any case; the request must still be refused.
    EXPECT_EQ(postJson({{"TAG", "UPDATE_USER_STATUS"}, {"user", account.id}, {"status", "1"}}, account.token)["status"],
              "FAILED");
    EXPECT_EQ(databaseSnapshot(), before);
}

TEST_F(ApiIntegrationTest, RequestsWithoutAValidTokenOfTheNamedUserChangeNothing) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    const auto ravi = signUp("Ravi", "ravi@example.in", "9876500000");
    const auto now = std::time(nullptr);
    std::string forged = ravi.token;
    // Changes the last character of the signature and makes sure that it really differs: a '0'
    // becomes '1', anything else becomes '0'.
    forged.back() = forged.back() == '0' ? '1' : '0';
    // The part after the last dot is the signature. Asha's genuine one is put behind claims that
    // name Ravi and a far expiry, so it no longer matches the text in front of it.
    const std::string claimsRavi = "v1." + ravi.id + ".9999999999." + asha.token.substr(asha.token.rfind('.') + 1);
    // The session a token names: "v1.<id>.<expiry>.<session>.<signature>".
    const auto sessionOf = [](const std::string& token) {
        // Finds the last dot, then the one before it, and returns what lies between. For
        // "v1.7.99.ab.cd" the dots are at 10 and 7, so the result is the two characters from 8,
        // "ab".
        const auto end = token.rfind('.');
        const auto start = token.rfind('.', end - 1) + 1;
        return token.substr(start, end - start);
    };

    struct Case {
        const char* what;
        std::string authorization;
    };
    // Each case breaks a different thing. Those signed with kSecret and not yet expired pass the
    // signature check and can only be refused for their session, and the Basic case carries Ravi's
    // real token under the wrong scheme.
    const std::vector<Case> cases = {
        {"no header", ""},
        {"another user's token", "Bearer " + asha.token},
        {"forged signature", "Bearer " + forged},
        {"claims changed under a valid signature", "Bearer " + claimsRavi},
        {"signed with another secret",
         "Bearer " + SessionToken::issue(ravi.id, now + 600, "another-secret-of-32-chars-length!")},
        {"expired", "Bearer " + SessionToken::issue(ravi.id, now - 1, kSecret)},
        {"signed, but naming no session", "Bearer " + SessionToken::issue(ravi.id, now + 600, kSecret)},
        {"signed, naming a session never opened",
         "Bearer " + SessionToken::issue(ravi.id, now + 600, kSecret, "0123456789abcdef0123456789abcdef")},
        {"signed, naming another user's session",
         "Bearer " + SessionToken::issue(ravi.id, now + 600, kSecret, sessionOf(asha.token))},
        {"not a bearer token", "Basic " + ravi.token},
        {"garbage", "Bearer ' OR 1=1 --"},
    };
    // Each form names Ravi and would write to his row if it were let through; "stolen" makes such
    // a write easy to recognise.
    const std::vector<Fields> forms = {
        {{"TAG", "USER_INFO"}, {"id", ravi.id}, {"token", "stolen"}},
        {{"TAG", "UPDATE_FCM"}, {"fcm", "stolen"}, {"user_id", ravi.id}},
        {{"TAG", "UPDATE_USER_STATUS"}, {"user", ravi.id}, {"status", "1"}},
    };
    // Taken once before all combinations and compared once after them, so a write by any of them
    // fails the test.
    const auto before = databaseSnapshot();
    for (const auto& c : cases) {
        for (const auto& form : forms) {
            // The request is built by hand because the cases set the whole Authorization value,
            // scheme included.
            engine::HttpRequest request;
            request.url = url_;
            request.fields = form;
            // An empty text stands for sending no header at all, which is not the same as sending
            // an empty one.
            if (!c.authorization.empty()) request.headers.emplace_back("Authorization", c.authorization);
            const auto response = send(request);
            // With exceptions turned off, a body that is not JSON gives a discarded value. That is
            // no object, so the assertion below stops the test before the fields are read.
            const auto answer = nlohmann::json::parse(response.body, nullptr, false);
            ASSERT_TRUE(answer.is_object()) << c.what;
            EXPECT_EQ(answer["status"], "FAILED") << c.what << " " << form[0].second;
            EXPECT_FALSE(answer["message"].get<std::string>().empty()) << c.what;
            EXPECT_TRUE(answer["data"].empty()) << c.what;
        }
    }
    EXPECT_EQ(databaseSnapshot(), before);

    // The owner's own token does what the others could not.
    EXPECT_EQ(postJson(forms[1], ravi.token)["status"], "OK");
    EXPECT_EQ(queryText("SELECT fcm_token FROM users WHERE id = " + ravi.id), "stolen");
}

TEST_F(ApiIntegrationTest, PushTokenStatusAndLocation) {
    const auto account = signUp("Asha", "asha@example.in", "9876543210");
    // The device may not know its user id here; the session token names the user.
    EXPECT_EQ(postJson({{"TAG", "UPDATE_FCM"}, {"fcm", "push-2"}, {"user_id", ""}}, account.token)["status"], "OK");
    EXPECT_EQ(queryText("SELECT fcm_token FROM users"), "push-2");

    EXPECT_EQ(postJson({{"TAG", "UPDATE_USER_STATUS"}, {"user", account.id}, {"status", "1"}}, account.token)["status"],
              "OK");
    EXPECT_EQ(queryText("SELECT online FROM users"), "1");
    // Only a known status is taken: "2" is refused and the stored "1" must survive.
    EXPECT_EQ(postJson({{"TAG", "UPDATE_USER_STATUS"}, {"user", account.id}, {"status", "2"}}, account.token)["status"],
              "FAILED");
    EXPECT_EQ(queryText("SELECT online FROM users"), "1");

    // A location is sent without a session token, so this request works before anyone has logged
    // in.
    EXPECT_EQ(postJson({{"TAG", "LOCATION_ALERT"}, {"lng", "77.5946"}, {"lat", "12.9716"}})["status"], "OK");
    // The pairs cover an empty half, values just past 180 and 90 degrees, and text that a lenient
    // number parser would take. "1e2" would be 100 and "0x10" would be 16, both within range, so
    // it is their spelling that must be refused.
    for (const auto& [lng, lat] : std::vector<std::pair<std::string, std::string>>{
             {"", "12.9"}, {"77.5", ""}, {"181", "0"}, {"0", "-90.5"}, {"nan", "0"}, {"1e2", "0"}, {"0x10", "0"}})
        EXPECT_EQ(postJson({{"TAG", "LOCATION_ALERT"}, {"lng", lng}, {"lat", lat}})["status"], "FAILED")
            << lng << "," << lat;
}

TEST_F(ApiIntegrationTest, PreRoomsListsTheOffersOfTheSettingsTable) {
    const auto answer = postJson({{"TAG", "PRE_ROOMS"}});
    ASSERT_EQ(answer["status"], "OK");
    // Stops the test on an empty list, since the first entry is read at the end.
    ASSERT_GE(answer["data"].size(), 1u);
    for (const auto& room : answer["data"])
        for (const char* key :
             {"id", "game_type", "game_veriant", "veriant_type", "price", "max_player", "number_of_player"})
            EXPECT_TRUE(room.contains(key) && room[key].is_string()) << key;
    // Prices travel as text with two decimals, so the trailing zero has to be there.
    EXPECT_EQ(answer["data"][0]["price"], "0.10");
}

TEST_F(ApiIntegrationTest, FormValidationDuplicatesAndReferralCodes) {
    const auto asha = signUp("Asha", "asha@example.in", "9876543210");
    // Neither the email nor the mobile is taken yet. The two requests after it each swap in one of
    // Asha's, so each refusal has a single cause.
    const Fields fresh = {
        {"TAG", "FORM_VALIDATION"}, {"name", "Ravi"}, {"email", "ravi@example.in"}, {"mobile", "9876500000"}};
    EXPECT_EQ(postJson(fresh)["status"], "OK");
    // The email differs from Asha's only in case and must count as the same address.
    EXPECT_EQ(postJson({{"TAG", "FORM_VALIDATION"},
                        {"name", "Ravi"},
                        {"email", "ASHA@example.in"},
                        {"mobile", "9876500000"}})["status"],
              "FAILED");
    EXPECT_EQ(postJson({{"TAG", "FORM_VALIDATION"},
                        {"name", "Ravi"},
                        {"email", "ravi@example.in"},
                        {"mobile", "9876543210"}})["status"],
              "FAILED");

    const auto before = databaseSnapshot();
    for (const Fields& duplicate : std::vector<Fields>{{{"TAG", "SIGNUP"},
                                                        {"name", "B"},
                                                        {"email", "Asha@Example.in"},
                                                        {"password", "pass-word-1"},
                                                        {"mobile", "9000000000"},
                                                        {"refralCode", ""}},
                                                       {{"TAG", "SIGNUP"},
                                                        {"name", "B"},
                                                        {"email", "b@example.in"},
                                                        {"password", "pass-word-1"},
                                                        {"mobile", "9876543210"},
                                                        {"refralCode", ""}},
                                                       {{"TAG", "SIGNUP"},
                                                        {"name", "B"},
                                                        {"email", "b@example.in"},
                                                        {"password", "pass-word-1"},
                                                        {"mobile", "9000000000"},
                                                        {"refralCode", "NOSUCH"}}}) {
        const auto answer = postJson(duplicate);
        EXPECT_EQ(answer["status"], "FAILED") << duplicate[2].second;
        EXPECT_FALSE(answer["message"].get<std::string>().empty());
    }
    EXPECT_EQ(databaseSnapshot(), before);

    const auto code = queryText("SELECT r_code FROM users WHERE id = " + asha.id);
    const auto answer = postJson({{"TAG", "SIGNUP"},
                                  {"name", "Ravi"},
                                  {"email", "ravi@example.in"},
                                  {"password", "pass-word-1"},
                                  {"mobile", "9876500000"},
                                  {"refralCode", code}});
    ASSERT_EQ(answer["status"], "OK") << answer.dump();
    // The new account records whose code it used: parent_id is the id of the referrer.
    EXPECT_EQ(answer["data"][0]["parent_id"], asha.id);
}

TEST_F(ApiIntegrationTest, TwoSimultaneousSignUpsWithOneAddressMakeOneAccount) {
    int answered = 0;
    std::vector<std::string> statuses;
    // The mobiles differ, so the shared email is the only thing the two sign-ups can clash on.
    for (const char* mobile : {"9000000001", "9000000002"}) {
        engine::HttpRequest request;
        request.url = url_;
        request.fields = {{"TAG", "SIGNUP"},           {"name", "Twin"},   {"email", "twin@example.in"},
                          {"password", "pass-word-1"}, {"mobile", mobile}, {"refralCode", ""}};
        // Both requests are started before the loop below polls for answers, so neither sign-up
        // waits for the other's result. The callback writes to locals of this test, which is why
        // the loop waits for both answers.
        http_.post(request, [&](const engine::HttpResponse& response) {
            ++answered;
            statuses.push_back(nlohmann::json::parse(response.body, nullptr, false).value("status", "?"));
        });
    }
    // The deadline turns a lost answer into a failed test instead of an endless loop, and the
    // steady clock keeps it unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answered < 2 && std::chrono::steady_clock::now() < deadline) {
        http_.poll();
        if (answered < 2) http_.wait(50);
    }
    ASSERT_EQ(answered, 2);
    // Either request may win, so the test counts the successes and does not look at their order.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "OK"), 1);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM users"), "1");
}

TEST_F(ApiIntegrationTest, SqlMetacharactersAreDataNotSql) {
    const auto offers = queryText("SELECT COUNT(*) FROM pre_rooms");
    // The name holds a closing quote, a statement end, a comment sign, the LIKE wildcards % and _
    // and a backslash. It is valid as a name and must come back unchanged; the password below is
    // just as hostile.
    const std::string name = "Robert'); DROP TABLE users;-- \"%_\\";
    const auto account = signUp(name, "bobby@example.in", "9876543210", "' OR '1'='1");
    ASSERT_FALSE(account.id.empty());
    const auto info = postJson({{"TAG", "USER_INFO"}, {"id", account.id}}, account.token);
    EXPECT_EQ(info["data"][0]["name"], name);

    const auto before = databaseSnapshot();
    // The values would change the meaning of a query if they were pasted into its text. The email
    // "%" is there for a lookup by LIKE, where it would match every user.
    const std::vector<Fields> injections = {
        {{"TAG", "LOGIN"}, {"email", "' OR '1'='1"}, {"password", "' OR '1'='1"}},
        {{"TAG", "LOGIN"}, {"email", "bobby@example.in' --"}, {"password", "x"}},
        {{"TAG", "LOGIN"}, {"email", "%"}, {"password", "' OR '1'='1"}},
        {{"TAG", "FORM_VALIDATION"}, {"name", "x"}, {"email", "a@b.in' OR 1=1 --"}, {"mobile", "9876543210"}},
        {{"TAG", "FORM_VALIDATION"}, {"name", "x"}, {"email", "a@b.in"}, {"mobile", "1 OR 1=1"}},
        {{"TAG", "SIGNUP"},
         {"name", "x"},
         {"email", "c@d.in"},
         {"password", "pass-word-1"},
         {"mobile", "9000000000"},
         {"refralCode", "' OR '1'='1"}},
        {{"TAG", "USER_INFO' OR '1'='1"}, {"id", account.id}},
    };
    for (const auto& form : injections) {
        // The valid token is sent along, so a refusal is not simply due to a missing session.
        const auto answer = postJson(form, account.token);
        EXPECT_EQ(answer["status"], "FAILED") << form[1].second;
    }
    // The first id starts with the account's real one, so reading only the leading digits would
    // wrongly accept it.
    for (const auto& id : std::vector<std::string>{account.id + " OR 1=1", "1; DROP TABLE users", "' OR ''='"})
        EXPECT_EQ(postJson({{"TAG", "USER_INFO"}, {"id", id}}, account.token)["status"], "FAILED") << id;
    EXPECT_EQ(databaseSnapshot(), before);
    // Counts the offers again, to show that no injected statement removed or added rows there.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM pre_rooms"), offers);
}

}  // namespace
