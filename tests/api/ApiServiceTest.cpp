/*
 * Calls api::ApiService directly through handle() and answerAtOnce(), with no server between, and
 * checks the HTTP status and the JSON envelope that come back. Each fixture test opens a storage
 * and builds a service on it, and call() turns a content type and a body into a POST and parses
 * the reply. Accounts are made with the SIGNUP operation itself, so the later steps of a test
 * depend on that answer being OK. The last test needs no service and checks how amounts in paise
 * become text.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "server/api/AnswerRecords.h"
#include "server/api/ApiService.h"
#include "tests/support/TestDatabase.h"

namespace {

// Bodies no well-behaved client produces, handed to the service without a socket.
class ApiServiceTest : public ::testing::Test {
protected:
    // The settings are filled in and the storage is opened before the service is built, because
    // the constructor takes both.
    void SetUp() override {
        settings_.tokenSecret = std::string("unit-test-secret-0123456789-abcdefghij");
        // One pass over 8192 bytes keeps each hash cheap. Argon2 writes memory in KiB, so 8192 /
        // 1024 appears as m=8 in the stored hash, which the upgrade test looks for.
        settings_.passwordOpsLimit = 1;
        settings_.passwordMemLimit = 8192;
        storage_ = database_.open();
        service_ = std::make_unique<api::ApiService>(settings_, *storage_);
    }
    // The service was built on *storage_, so it is destroyed first and never outlives the storage.
    void TearDown() override {
        service_.reset();
        storage_.reset();
    }

    // The fourth field of the request is the authorization, left empty here, so these calls carry
    // no session. A reply that is not JSON makes parse throw, which fails the test.
    std::pair<int, nlohmann::json> call(const std::string& contentType, const std::string& body,
                                        const std::string& target = "/api/index.php") {
        const auto reply = service_->handle({"POST", target, contentType, "", body});
        return {reply.httpStatus, nlohmann::json::parse(reply.body)};
    }

    // Declared in order of dependence: members are destroyed in reverse, so the service would go
    // before the storage and the storage before the database even without TearDown.
    TestDatabase database_;
    api::ApiSettings settings_;
    std::unique_ptr<api::Storage> storage_;
    std::unique_ptr<api::ApiService> service_;
};

TEST_F(ApiServiceTest, MultipartFormsWorkLikeUrlEncodedOnes) {
    std::string body;
    // Each field becomes one part: the delimiter "--B0", a header, a blank line, then the value.
    // The empty refralCode gives a part with no bytes between the blank line and the closing line
    // break, and sign-up must still accept it.
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{{"TAG", "SIGNUP"},
                                                                                      {"name", "Multi Part"},
                                                                                      {"email", "mp@example.in"},
                                                                                      {"password", "pass-word-1"},
                                                                                      {"mobile", "9111111111"},
                                                                                      {"refralCode", ""}})
        body += "--B0\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    // The two extra hyphens after the boundary mark the end of the whole form.
    body += "--B0--\r\n";
    const auto [status, answer] = call("multipart/form-data; boundary=B0", body);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer["status"], "OK") << answer.dump();
    EXPECT_EQ(answer["data"][0]["name"], "Multi Part");
    // The query string is not the path.
    EXPECT_EQ(call("application/x-www-form-urlencoded", "TAG=PRE_ROOMS", "/api/index.php?x=1").second["status"], "OK");
}

// A login is a moment when the plain password is at hand, so a hash can be remade at a new cost.
// Two services with different costs share one storage here, and the stored hash is compared before
// and after.
TEST_F(ApiServiceTest, LoginUpgradesAHashMadeAtAnOlderCost) {
    const auto signup =
        call("application/x-www-form-urlencoded",
             "TAG=SIGNUP&name=Old&email=old%40example.in&password=pass-word-1&mobile=9111111111&refralCode=");
    ASSERT_EQ(signup.second["status"], "OK");
    const auto oldHash = storage_->findUserByLogin("old@example.in")->passwordHash;

    // A copy, so settings_ keeps one pass and service_ can still play the server with the older
    // cost at the end of the test.
    auto stronger = settings_;
    stronger.passwordOpsLimit = 2;
    const api::ApiService upgraded(stronger, *storage_);
    const auto login = upgraded.handle({"POST", "/api/index.php", "application/x-www-form-urlencoded", "",
                                        "TAG=LOGIN&email=old%40example.in&password=pass-word-1"});
    EXPECT_EQ(nlohmann::json::parse(login.body)["status"], "OK");
    const auto newHash = storage_->findUserByLogin("old@example.in")->passwordHash;
    EXPECT_NE(newHash, oldHash);
    // A different hash alone could come from a new salt. The t=2 shows that the new cost was used,
    // while m stays 8 because only the passes were raised.
    EXPECT_NE(newHash.find("$argon2id$v=19$m=8,t=2,"), std::string::npos) << newHash;
    // Both the old service and the upgraded one still accept the password.
    EXPECT_EQ(call("application/x-www-form-urlencoded", "TAG=LOGIN&email=old%40example.in&password=pass-word-1")
                  .second["status"],
              "OK");
}

// In turn: a percent escape that is not hexadecimal, a byte that UTF-8 never contains, a JSON
// body, a multipart type without a boundary, and no content type. PRE_ROOMS is answered OK when
// its form is readable, so the refusal comes from the body or its type and not from the operation.
TEST_F(ApiServiceTest, UnreadableBodiesAreRefusedWithAReason) {
    for (const auto& [type, body] :
         std::vector<std::pair<std::string, std::string>>{{"application/x-www-form-urlencoded", "TAG=PRE_ROOMS&a=%zz"},
                                                          {"application/x-www-form-urlencoded", "TAG=PRE_ROOMS&a=\xff"},
                                                          {"application/json", "{\"TAG\":\"PRE_ROOMS\"}"},
                                                          {"multipart/form-data", "--x\r\n"},
                                                          {"", "TAG=PRE_ROOMS"}}) {
        const auto [status, answer] = call(type, body);
        EXPECT_EQ(status, 400) << type << " " << body;
        EXPECT_EQ(answer["status"], "FAILED");
        EXPECT_FALSE(answer["message"].get<std::string>().empty());
    }
    // Asked of the class and not of an instance, so this answer needs neither a service nor a
    // parsed request.
    const auto tooLarge = api::ApiService::tooLarge();
    EXPECT_EQ(tooLarge.httpStatus, 413);
    EXPECT_EQ(nlohmann::json::parse(tooLarge.body)["status"], "FAILED");
}

}  // namespace

namespace {

// Which requests the network thread may answer itself: a signed-in player's own record read without a
// push token to store, and only on a storage whose reads wait for nothing. Everything else, and every
// request on PostgreSQL, is left for the workers, untouched.
TEST_F(ApiServiceTest, OnlyReadsThatWaitForNothingAreAnsweredAtOnce) {
    ASSERT_EQ(call("application/x-www-form-urlencoded",
                   "TAG=SIGNUP&name=Quick&email=quick%40example.in&password=pass-word-1&mobile=9111111112&refralCode=")
                  .second["status"],
              "OK");
    const auto login =
        call("application/x-www-form-urlencoded", "TAG=LOGIN&email=quick%40example.in&password=pass-word-1").second;
    ASSERT_EQ(login["status"], "OK") << login.dump();
    // Kept as text because it is pasted into forms below; it becomes a number only for the storage
    // lookup at the end.
    const std::string id = login["data"][0]["id"];
    const std::string bearer = "Bearer " + std::string(login["data"][0]["session_token"]);
    // On a backend other than sqlite this is false, and then each case below must come back
    // without an answer.
    const bool waitsForNothing = storage_->backend() == "sqlite";

    // atOnce is what holds on sqlite. The status is compared only when an answer was given, so the
    // cases left to the workers carry an empty one.
    struct Case {
        const char* what;
        std::string method;
        std::string target;
        std::string authorization;
        std::string body;
        bool atOnce;
        const char* status;  // of the answer given at once
    };
    const std::string form = "application/x-www-form-urlencoded";
    // A refusal counts as an answer too: another player's id and a bad session are turned down at
    // once. Adding "0" to the id makes a different number, so 7 would become 70. An empty push
    // token is nothing to store, whereas push-1 would need a write.
    const std::vector<Case> cases = {
        {"the player's own record", "POST", "/api/index.php", bearer, "TAG=USER_INFO&id=" + id, true, "OK"},
        {"an empty push token", "POST", "/api/index.php", bearer, "TAG=USER_INFO&id=" + id + "&token=", true, "OK"},
        {"someone else's record", "POST", "/api/index.php", bearer, "TAG=USER_INFO&id=" + id + "0", true, "FAILED"},
        {"a token that does not verify", "POST", "/api/index.php", bearer + "x", "TAG=USER_INFO&id=" + id, true,
         "FAILED"},
        {"a push token to store", "POST", "/api/index.php", bearer, "TAG=USER_INFO&id=" + id + "&token=push-1", false,
         ""},
        {"a log-in, which hashes", "POST", "/api/index.php", "",
         "TAG=LOGIN&email=quick%40example.in&password=pass-word-1", false, ""},
        {"an operation not marked quick", "POST", "/api/index.php", "", "TAG=PRE_ROOMS", false, ""},
        {"an unknown operation", "POST", "/api/index.php", bearer, "TAG=NOPE&id=" + id, false, ""},
        {"an unreadable form", "POST", "/api/index.php", bearer, "TAG=USER_INFO&id=%zz", false, ""},
        {"a GET", "GET", "/api/index.php", bearer, "TAG=USER_INFO&id=" + id, false, ""},
        {"another path", "POST", "/api/other.php", bearer, "TAG=USER_INFO&id=" + id, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const api::ApiRequest request{c.method, c.target, form, c.authorization, c.body};
        const auto answer = service_->answerAtOnce(request);
        // ASSERT leaves the whole test at the first mismatch, so the optional is not used in a
        // state the case did not expect.
        ASSERT_EQ(answer.has_value(), c.atOnce && waitsForNothing);
        if (!answer) continue;
        EXPECT_EQ(nlohmann::json::parse(answer->body)["status"], c.status);
        // The same as the workers would have answered.
        const auto handled = service_->handle(request);
        // Status code and message are compared between the two routes; the data is not.
        EXPECT_EQ(answer->httpStatus, handled.httpStatus);
        EXPECT_EQ(nlohmann::json::parse(answer->body)["message"], nlohmann::json::parse(handled.body)["message"]);
    }
    // The push-1 request was only offered to answerAtOnce() and never to handle(), because the
    // loop skips unanswered cases. A stored token would therefore have come from the quick route.
    EXPECT_EQ(storage_->findUserById(std::stoll(id))->fcmToken, "") << "nothing answered at once wrote";
}

// The last two digits are the paise, padded with a zero: 5 gives 0.05 and 12345 gives 123.45. The
// sign is written once, so -105 gives -1.05. The smallest 64-bit value has no positive
// counterpart, so a plain negation would overflow; it must still come out with all its digits.
TEST(AnswerRecordsTest, PaiseAreWrittenAsRupeesWithTwoDecimals) {
    for (const auto& [paise, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "0.00"},
             {5, "0.05"},
             {50, "0.50"},
             {12345, "123.45"},
             {-105, "-1.05"},
             {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"}})
        EXPECT_EQ(api::AnswerRecords::rupees(paise), text) << paise;
}

}  // namespace
