/*
 * Tests changing a nick name and reading a balance through the server's JSON answers, using the
 * accounts and sessions of the shared fixture. Stored values are checked with direct queries, so
 * an answer that claims success is not enough. The cases pin down the length and character rules
 * for names, and that a session acts only for its own account whatever id or name the form holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/api/OtpServerFixture.h"

namespace {

using nlohmann::json;

class ProfileTest : public OtpServerFixture {
protected:
    // Fills in the user id but no session. The token is passed separately, which lets a test pair
    // one user's id with another user's session.
    static Fields rename(const Account& account, const std::string& name) {
        return {{"TAG", "CHANGE_NICK_NAME"}, {"user_id", account.id}, {"nick_name", name}};
    }
    std::string nameOf(const Account& account) { return queryText("SELECT name FROM users WHERE id = " + account.id); }
};

TEST_F(ProfileTest, ANickNameIsTrimmedAndStored) {
    // Length is counted in characters, not bytes: the last stored name is 31 letters and one
    // three-byte character, 34 bytes but 32 characters. Its three leading bytes are trimmed like
    // ordinary blanks and do not count toward the limit.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"  Asha Rani \t", "Asha Rani"},
        // Devanagari with a zero-width joiner, which such names need.
        {"\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d\xe0\xa4\xb7", "\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d\xe0\xa4\xb7"},
        {std::string(32, 'a'), std::string(32, 'a')},
        {"\xe3\x80\x80" + std::string(31, 'b') + "\xe2\x82\xb9", std::string(31, 'b') + "\xe2\x82\xb9"},
    };
    for (const auto& [typed, stored] : names) {
        SCOPED_TRACE(typed);
        const auto answer = postJson(rename(asha_, typed), asha_.token);
        EXPECT_EQ(answer["status"], "OK") << answer.dump();
        EXPECT_EQ(answer["message"], "Your name has been changed.");
        EXPECT_EQ(nameOf(asha_), stored);
    }
    // The other account must not be touched by any of the renames.
    EXPECT_EQ(nameOf(ravi_), "Ravi");
}

TEST_F(ProfileTest, BadNickNamesAreRefusedAndChangeNothing) {
    // Each case holds a label, the form, the session token and the expected message. Spaces alone
    // get the message for an empty name, since trimming leaves nothing, and 33 letters are one
    // more than the limit.
    const std::vector<std::tuple<const char*, Fields, std::string, std::string>> cases = {
        {"an empty name", rename(asha_, ""), asha_.token, "Enter Nick Name."},
        {"spaces only", rename(asha_, "   "), asha_.token, "Enter Nick Name."},
        {"33 letters", rename(asha_, std::string(33, 'a')), asha_.token,
         "Your name must be 1 to 32 letters, digits or signs, without control characters."},
        {"a control character", rename(asha_, "As\x01ha"), asha_.token,
         "Your name must be 1 to 32 letters, digits or signs, without control characters."},
        {"a line break inside", rename(asha_, "Asha\nRani"), asha_.token,
         "Your name must be 1 to 32 letters, digits or signs, without control characters."},
        {"a right-to-left override",
         rename(asha_,
                "Asha\xe2\x80\xae"
                "inaR"),
         asha_.token, "Your name must be 1 to 32 letters, digits or signs, without control characters."},
        {"a C1 control", rename(asha_, "As\xc2\x90ha"), asha_.token,
         "Your name must be 1 to 32 letters, digits or signs, without control characters."},
        {"someone else's user_id", rename(ravi_, "Ravi Two"), asha_.token, "You can only act for your own account."},
        {"no session", rename(asha_, "Asha Two"), "", "Please log in first."},
        {"no user_id",
         {{"TAG", "CHANGE_NICK_NAME"}, {"nick_name", "Asha Two"}},
         asha_.token,
         "Please fill in the field \"user_id\"."},
    };
    // Taken once before all cases and compared once after them, so a change left by any refused
    // request fails the test.
    const auto before = snapshot();
    for (const auto& [what, form, token, message] : cases) {
        SCOPED_TRACE(what);
        const auto answer = postJson(form, token);
        EXPECT_EQ(answer["status"], "FAILED");
        EXPECT_EQ(answer["message"], message);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ProfileTest, TheCoinPanelGetsOnlyTheCallersBalance) {
    write("UPDATE users SET coin_paise = 12345 WHERE id = " + asha_.id);
    // An empty username, the caller's own id and the caller's own name must all give the same
    // answer.
    for (const std::string& username : {std::string(), asha_.id, std::string("Asha")}) {
        SCOPED_TRACE(username);
        const auto answer = postJson({{"TAG", "GET_COIN"}, {"username", username}}, asha_.token);
        ASSERT_EQ(answer["status"], "OK") << answer.dump();
        // Compares the whole object, so an additional field would fail as well. The 12345 paise
        // written above appear as "123.45" rupees.
        EXPECT_EQ(answer["data"][0], json({{"id", asha_.id},
                                           {"name", "Asha"},
                                           {"username", asha_.id},
                                           {"email", "asha@example.in"},
                                           {"coin", "123.45"}}));
    }
    // Another user is refused whether named by id or by name.
    for (const std::string& username : {ravi_.id, std::string("Ravi")})
        EXPECT_EQ(postJson({{"TAG", "GET_COIN"}, {"username", username}}, asha_.token)["message"],
                  "You can only act for your own account.");
    // An empty username means the caller, so without a session there is nobody to answer for.
    EXPECT_EQ(postJson({{"TAG", "GET_COIN"}, {"username", ""}})["message"], "Please log in first.");
}

}  // namespace
