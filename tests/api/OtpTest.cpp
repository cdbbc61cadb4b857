/*
 * Drives the OTP and VERIFY_OTP forms of a running server and checks both the answers and what
 * they leave behind in the database and the outbox. A test usually asks for a code with
 * requestCode, reads it back from the outbox by its record id, and posts it with verify under some
 * session token or none. Time moves only through advance, so expiry and hourly limits are tested
 * to the exact second. Refusals are checked by comparing snapshots taken before and after the
 * refused request.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/api/OtpServerFixture.h"

namespace {

using nlohmann::json;

class OtpTest : public OtpServerFixture {
protected:
    // Joins number, flag, address and flag into one string, so a single comparison covers all
    // four. A missing address shows as nothing between two commas, as in "9000000001,0,,0".
    std::string flags(const Account& account) {
        return queryText("SELECT mobile || ',' || mobile_v || ',' || email || ',' || email_v FROM users WHERE id = " +
                         account.id);
    }
};

TEST_F(OtpTest, EachFormSendsACodeThroughTheOutboxThatVerifiesOnce) {
    // The first three fields describe the request, with an empty token meaning no session; to and
    // purpose are what the outbox line must then say.
    struct Form {
        const char* what;
        Fields request;
        std::string token;
        std::string to;
        const char* purpose;
    };
    // The to values are lower case even where the request is not, so the server has to normalise
    // an address before sending. The sign-up form carries its address in "email" instead of
    // "number". Both own forms belong to Asha and together set the two flags checked after the
    // loop.
    const std::vector<Form> forms = {
        {"plain mobile", plainCode("Mobile", "9123456780"), "", "9123456780", "plain"},
        {"sign-up dialog",
         {{"TAG", "OTP"}, {"type", "Email"}, {"email", "New.Player@Example.IN"}, {"game", "Zentoria Rummy"}},
         "",
         "new.player@example.in",
         "signup"},
        {"own mobile", ownCode(asha_, "Mobile", "9000000001"), asha_.token, "9000000001", "own"},
        {"own email in another case", ownCode(asha_, "Email", "ASHA@example.in"), asha_.token, "asha@example.in",
         "own"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        const auto record = requestCode(form.request, form.token);
        // requestCode only records a failure and returns null when refused, so the test has to
        // stop here: back() on an empty outbox would be undefined behaviour.
        ASSERT_TRUE(record.is_number_integer());
        const auto line = outbox().back();
        EXPECT_EQ(line["record"], record);
        EXPECT_EQ(line["to"], form.to);
        EXPECT_EQ(line["purpose"], form.purpose);
        // The clock stands still in this test, so each code expires at the same second,
        // 1750000300.
        EXPECT_EQ(line["expires_at"], kStart + 300);
        const auto code = line["code"].get<std::string>();
        ASSERT_EQ(code.size(), 6u);
        // Finding no character outside the digits would also hold for an empty string, which is
        // why the length is asserted first.
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
        // Only a keyed hash is kept, and it is not a hash of the code alone.
        const auto stored = queryText("SELECT code_hash FROM otps WHERE id = " + record.dump());
        EXPECT_EQ(stored.size(), 64u);
        EXPECT_EQ(stored.find(code), std::string::npos);

        const auto answer = postJson(verify(code, record), form.token);
        EXPECT_EQ(answer["status"], "OK") << answer.dump();
        EXPECT_EQ(answer["message"], "Your OTP is verified.");
        // The very same form is posted again, so the only thing that differs from the accepted try
        // is that the code is now used.
        EXPECT_EQ(postJson(verify(code, record), form.token)["message"], "This OTP has already been used.");
    }
    EXPECT_EQ(flags(asha_), "9000000001,1,asha@example.in,1") << "the own codes verified the account's details";
    EXPECT_EQ(flags(ravi_), "9000000002,0,ravi@example.in,0");

    struct stat info {};
    ASSERT_EQ(stat(outboxPath().c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permissions; 0600 lets the owner
    // alone read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600) << "the outbox holds live codes";
}

TEST_F(OtpTest, AnOwnCodeStoresAnAddressTheAccountLackedUnlessAnotherAccountHasIt) {
    // An own code normally has to match the account's stored detail. Emptying the address opens
    // the path where a new one is accepted, while the mobile number stays set and still has to
    // match.
    write("UPDATE users SET email = '' WHERE id = " + asha_.id);
    auto refused = postJson(ownCode(asha_, "Email", "Ravi@Example.in"), asha_.token);
    EXPECT_EQ(refused["message"], "This email address is already registered.");
    EXPECT_EQ(postJson(ownCode(asha_, "Mobile", "9000000009"), asha_.token)["message"],
              "This is not the mobile number of your account.");

    const auto record = requestCode(ownCode(asha_, "Email", "Asha.New@Example.in"), asha_.token);
    // Another account takes the address while the code is on its way: the code may not hand it over.
    write("UPDATE users SET email = 'asha.new@example.in' WHERE id = " + ravi_.id);
    EXPECT_EQ(postJson(verify(codeOf(record), record), asha_.token)["message"],
              "This number or address is already registered to another account.");
    EXPECT_EQ(flags(asha_), "9000000001,0,,0");

    write("UPDATE users SET email = 'ravi@example.in' WHERE id = " + ravi_.id);
    // The same code is accepted once the address is free again, so the earlier refusal did not use
    // it up. The address is stored in lower case, and mobile_v stays 0 because only the address
    // was proved.
    EXPECT_EQ(postJson(verify(codeOf(record), record), asha_.token)["status"], "OK");
    EXPECT_EQ(flags(asha_), "9000000001,0,asha.new@example.in,1");
}

TEST_F(OtpTest, RefusedCodesChangeNothing) {
    // arrange is a function, not a ready form, because record ids, codes and tokens exist only on
    // the server that the loop starts for that case.
    struct Case {
        const char* what;
        // Asks for what the case needs and answers the VERIFY_OTP form and the token it is sent with.
        std::function<std::pair<Fields, std::string>()> arrange;
        std::string message;
    };
    // Capturing this means asha_ is read at the time of the call, so the token is the one from the
    // latest SetUp.
    const auto own = [this] { return requestCode(ownCode(asha_, "Mobile", "9000000001"), asha_.token); };
    const auto plain = [this] { return requestCode(plainCode("Mobile", "9123456780")); };
    const std::vector<Case> cases = {
        {"a wrong code",
         [&] {
             const auto record = plain();
             return std::pair{verify(wrong(codeOf(record)), record), std::string()};
         },
         "The OTP is wrong."},
        {"the right code five minutes on",
         [&] {
             const auto record = own();
             // The code expires at kStart + 300 and is refused at exactly that second; one second
             // earlier it still works, as a later test shows.
             advance(300);
             return std::pair{verify(codeOf(record), record), asha_.token};
         },
         "The OTP has expired. Please ask for a new one."},
        {"the right code at the sixth try",
         [&] {
             const auto record = own();
             // The fifth wrong try still gets the plain "wrong" answer. Only the try after it
             // meets the limit, even with the right code.
             for (int i = 0; i < 5; ++i)
                 EXPECT_EQ(postJson(verify(wrong(codeOf(record)), record), asha_.token)["message"],
                           "The OTP is wrong.");
             return std::pair{verify(codeOf(record), record), asha_.token};
         },
         "Too many wrong tries. Please ask for a new OTP."},
        {"a replayed code",
         [&] {
             const auto record = plain();
             EXPECT_EQ(postJson(verify(codeOf(record), record))["status"], "OK");
             return std::pair{verify(codeOf(record), record), std::string()};
         },
         "This OTP has already been used."},
        {"an expired code, verified in time before",
         [&] {
             const auto record = own();
             EXPECT_EQ(postJson(verify(codeOf(record), record), asha_.token)["status"], "OK");
             // The accepted code set Asha's mobile_v to 1. It is cleared because the loop expects
             // no verified account at the end, and so that a replay which set it again would show.
             write("UPDATE users SET mobile_v = 0");
             // At 600 seconds the code is both used and expired, which pins down that "already
             // used" is the answer that wins.
             advance(600);
             return std::pair{verify(codeOf(record), record), asha_.token};
         },
         "This OTP has already been used."},
        {"someone else's own code, with the right code",
         [&] {
             const auto record = own();
             return std::pair{verify(codeOf(record), record), ravi_.token};
         },
         "You can only act for your own account."},
        {"someone else's own code without a session",
         [&] {
             const auto record = own();
             return std::pair{verify(codeOf(record), record), std::string()};
         },
         "Please log in first."},
        {"a record that does not exist",
         [&] {
             return std::pair{verify("123456", json(0)), std::string()};
         },
         "This OTP is not valid. Please ask for a new one."},
        {"five digits",
         [&] {
             const auto record = plain();
             // Dropping the first character leaves five digits of the right code, for example
             // "123456" becomes "23456".
             return std::pair{verify(codeOf(record).substr(1), record), std::string()};
         },
         "Please enter the 6 digit OTP."},
        {"a record that is not a number",
         [&] {
             // The form is built by hand because verify would dump a JSON string with its quotes,
             // sending "12a" in quotes instead of bare.
             return std::pair{Fields{{"TAG", "VERIFY_OTP"}, {"otp", "123456"}, {"record", "12a"}}, std::string()};
         },
         "The field \"record\" must be the number of an OTP."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // SetUp already ran once before the test body, so that server is taken down first. Each
        // case then starts at kStart with new accounts, and codes sent by earlier cases do not
        // count towards the hourly limits.
        TearDown();
        SetUp();
        const auto [form, token] = test.arrange();
        // Taken after arrange, since arranging itself sends codes and may verify one; only the
        // final request has to change nothing.
        const auto before = snapshot();
        const auto answer = postJson(form, token);
        EXPECT_EQ(answer["status"], "FAILED");
        EXPECT_EQ(answer["message"], test.message);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(queryText("SELECT COUNT(*) FROM users WHERE mobile_v = 1 OR email_v = 1"), "0");
    }
}

TEST_F(OtpTest, TheLastSecondAndTheFifthTryOfACodeStillCount) {
    auto record = requestCode(plainCode("Mobile", "9123456780"));
    advance(299);
    EXPECT_EQ(postJson(verify(codeOf(record), record))["status"], "OK");

    // A session the app still holds from before does not stand in the way of the public form.
    record = requestCode(plainCode("Mobile", "9123456781"), asha_.token + "0");
    // Four wrong tries leave one of the five, and the right code uses it.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(postJson(verify(wrong(codeOf(record)), record))["status"], "FAILED");
    EXPECT_EQ(postJson(verify(codeOf(record), record))["status"], "OK");
}

TEST_F(OtpTest, BadRequestsForACodeAreRefusedAndSendNothing) {
    const std::vector<std::tuple<const char*, Fields, std::string, std::string>> cases = {
        {"an unknown type", plainCode("Phone", "9123456780"), "", "The field \"type\" must be Mobile or Email."},
        {"nine digits", plainCode("Mobile", "912345678"), "", "Please enter a valid 10 digit mobile number."},
        {"letters in the number", plainCode("Mobile", "91234abcde"), "",
         "Please enter a valid 10 digit mobile number."},
        {"an address for a mobile", plainCode("Mobile", "a@example.in"), "",
         "Please enter a valid 10 digit mobile number."},
        {"a number for an address", plainCode("Email", "9123456780"), "", "Please enter a valid email address."},
        {"a broken address", plainCode("Email", "asha@example"), "", "Please enter a valid email address."},
        {"a line break in an address", plainCode("Email", "a@example.in\nb@example.in"), "",
         "Please enter a valid email address."},
        {"no number", {{"TAG", "OTP"}, {"type", "Mobile"}}, "", "Please fill in the field \"number\"."},
        {"someone else's user_id", ownCode(ravi_, "Mobile", "9000000002"), asha_.token,
         "You can only act for your own account."},
        {"a user_id without a session", ownCode(asha_, "Mobile", "9000000001"), "", "Please log in first."},
        {"a user_id with a forged session", ownCode(asha_, "Mobile", "9000000001"), asha_.token + "0",
         "Your session is not valid or has expired. Please log in again."},
        {"another number than the account's", ownCode(asha_, "Mobile", "9000000002"), asha_.token,
         "This is not the mobile number of your account."},
    };
    // One snapshot serves all the cases: none may send a code or change an account, so they can
    // share a server without disturbing one another.
    const auto before = snapshot();
    for (const auto& [what, form, token, message] : cases) {
        SCOPED_TRACE(what);
        const auto answer = postJson(form, token);
        EXPECT_EQ(answer["status"], "FAILED");
        EXPECT_EQ(answer["message"], message);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OtpTest, SendsAreLimitedPerNumberAndPerAccountEachHour) {
    for (int i = 0; i < 5; ++i) requestCode(plainCode("Mobile", "9123456780"));
    const auto before = snapshot();
    EXPECT_EQ(postJson(plainCode("Mobile", "9123456780"))["message"],
              "Too many OTPs were sent to this number. Please try again later.");
    EXPECT_EQ(snapshot(), before);
    // The address counts in every letter case.
    for (int i = 0; i < 5; ++i) requestCode(plainCode("Email", i % 2 ? "meera@example.in" : "MEERA@example.in"));
    // The five sends were split three to two between two spellings, and this is a third. Counting
    // each spelling apart would not reach five, so the refusal shows they share one count.
    EXPECT_EQ(postJson(plainCode("Email", "Meera@Example.in"))["message"],
              "Too many OTPs were sent to this address. Please try again later.");
    EXPECT_EQ(outbox().size(), 10u);

    // An account gets five in all, whatever it has them sent to.
    for (int i = 0; i < 3; ++i) requestCode(ownCode(asha_, "Mobile", "9000000001"), asha_.token);
    requestCode(ownCode(asha_, "Email", "asha@example.in"), asha_.token);
    // This form names no user_id, so only the session links it to Asha. It is her fifth send,
    // after three to her mobile and one to her address.
    requestCode(plainCode("Mobile", "9123456789"), asha_.token);
    // Her address has had just one code so far, so its own limit cannot be the cause; the refusal
    // comes from the account's count.
    EXPECT_EQ(postJson(ownCode(asha_, "Email", "asha@example.in"), asha_.token)["message"],
              "Too many OTPs were sent for your account. Please try again later.");
    EXPECT_EQ(outbox().size(), 15u);

    // All the sends happened at kStart, so at exactly one hour they no longer count, for the
    // number or for the account.
    advance(3600);
    requestCode(plainCode("Mobile", "9123456780"));
    requestCode(ownCode(asha_, "Mobile", "9000000001"), asha_.token);
}

}  // namespace
