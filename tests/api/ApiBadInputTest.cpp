/*
 * Sends malformed, incomplete and oversized input to a running API server and checks that it
 * refuses clearly and keeps serving. Form cases go through the HTTP client and are compared with a
 * database snapshot, so a refusal that still wrote something would fail. Body size cases vary the
 * Expect header, and raw socket cases send bytes that a proper client would not produce. After the
 * bad input, the form, size and raw tests each send a valid request to show that the server still
 * answers.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/ApiServerFixture.h"

namespace {

class ApiBadInputTest : public ApiServerFixture {
protected:
    // A complete form that the cases below spoil in one place at a time. Its email and mobile
    // differ from those of the account signed up first, so a refusal is not caused by a duplicate.
    static Fields signupForm() {
        return {{"TAG", "SIGNUP"},           {"name", "Meera"},        {"email", "meera@example.in"},
                {"password", "pass-word-2"}, {"mobile", "9123456789"}, {"refralCode", ""}};
    }
    // Takes the form by value, so the caller's copy stays whole. Fields with that name are all
    // removed.
    static Fields without(Fields fields, const std::string& name) {
        std::erase_if(fields, [&](const auto& field) { return field.first == name; });
        return fields;
    }
    // Replaces values in place and keeps the order. It does not add a field: a name that is not in
    // the form leaves the copy unchanged.
    static Fields with(Fields fields, const std::string& name, const std::string& value) {
        for (auto& field : fields)
            if (field.first == name) field.second = value;
        return fields;
    }
};

TEST_F(ApiBadInputTest, EveryBadFormGetsAClearRefusalAndChangesNothing) {
    const auto account = signUp("Asha", "asha@example.in", "9876543210");
    struct Case {
        std::string what;
        Fields fields;
        // Refusals of readable but unacceptable forms arrive with HTTP 200 and a FAILED envelope.
        // Cases with broken encoding or excessive size name their own status.
        long httpStatus = 200;
    };
    std::vector<Case> cases;
    for (const char* field : {"name", "email", "password", "mobile"}) {
        cases.push_back({std::string("SIGNUP without ") + field, without(signupForm(), field)});
        cases.push_back({std::string("SIGNUP with empty ") + field, with(signupForm(), field, "")});
    }
    // The filler is a digit so that the 11-character mobile is still numeric and differs from a
    // good one by length alone. For the name, 51 is one more than the 50 characters accepted at
    // the end of this test.
    for (const auto& [field, length] : std::vector<std::pair<std::string, std::size_t>>{
             {"name", 51}, {"email", 255}, {"password", 129}, {"mobile", 11}, {"refralCode", 33}})
        cases.push_back({"SIGNUP with overlong " + field, with(signupForm(), field, std::string(length, '7'))});
    // Each value breaks the text rules differently: FF never occurs in UTF-8, C0 AF spells a slash
    // in two bytes instead of one, ED A0 80 encodes the surrogate U+D800, and E2 82 lacks its
    // third byte. The NUL string needs the explicit length 3, otherwise construction would stop
    // after the a.
    for (const auto& [what, bytes] :
         std::vector<std::pair<std::string, std::string>>{{"a stray byte", "ab\xff"},
                                                          {"an overlong slash", "\xc0\xaf"},
                                                          {"a surrogate", "\xed\xa0\x80"},
                                                          {"a cut sequence", "abc\xe2\x82"},
                                                          {"a NUL", std::string("a\0b", 3)}}) {
        for (const char* field : {"name", "email", "password", "mobile", "refralCode"})
            cases.push_back({"SIGNUP " + std::string(field) + " with " + what, with(signupForm(), field, bytes), 400});
        // Field names go through the same check as values, even for an operation that needs no
        // fields besides its TAG.
        cases.push_back({"field name with " + what, {{"TAG", "PRE_ROOMS"}, {bytes, "x"}}, 400});
    }
    cases.push_back({"SIGNUP with letters in the mobile", with(signupForm(), "mobile", "98765abcde")});
    cases.push_back({"SIGNUP with a bad email", with(signupForm(), "email", "meera.example.in")});
    cases.push_back({"SIGNUP with a control character in the name", with(signupForm(), "name", "Mee\tra")});
    cases.push_back({"LOGIN without password", {{"TAG", "LOGIN"}, {"email", "asha@example.in"}}});
    cases.push_back({"LOGIN without email", {{"TAG", "LOGIN"}, {"password", "pass-word-1"}}});
    cases.push_back({"LOGIN with overlong password",
                     {{"TAG", "LOGIN"}, {"email", "asha@example.in"}, {"password", std::string(200, 'p')}}});
    cases.push_back({"no TAG", {{"email", "asha@example.in"}}});
    cases.push_back({"empty TAG", {{"TAG", ""}}});
    cases.push_back({"unknown TAG", {{"TAG", "DROP_EVERYTHING"}}});
    // The credentials are those of the existing account, so only the case of the TAG can cause the
    // refusal.
    cases.push_back({"lower-case TAG", {{"TAG", "login"}, {"email", "asha@example.in"}, {"password", "pass-word-1"}}});
    cases.push_back({"overlong field name", {{"TAG", "PRE_ROOMS"}, {std::string(65, 'n'), "x"}}, 400});
    Fields tooMany = {{"TAG", "PRE_ROOMS"}};
    // With the TAG this makes 301 fields, each short and well formed, so the count alone is at
    // fault.
    for (int i = 0; i < 300; ++i) tooMany.emplace_back("f" + std::to_string(i), "x");
    cases.push_back({"too many fields", tooMany, 400});
    cases.push_back({"a 10 MB body", with(signupForm(), "name", std::string(10 * 1024 * 1024, 'a')), 413});

    // Taken after the sign-up, so the account belongs to the baseline, and before the first bad
    // form.
    const auto before = databaseSnapshot();
    for (const auto& c : cases) {
        // A valid session goes along with the requests, so a refusal cannot be put down to a
        // missing login.
        const auto response = post(c.fields, account.token);
        ASSERT_TRUE(response.completed) << c.what << ": " << response.error;
        EXPECT_EQ(response.status, c.httpStatus) << c.what;
        // With exceptions switched off, unparsable text gives a discarded value. The is_object
        // check then fails with the start of the body in its message instead of an exception
        // ending the test.
        const auto answer = nlohmann::json::parse(response.body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << c.what << ": " << response.body.substr(0, 200);
        EXPECT_EQ(answer["status"], "FAILED") << c.what;
        EXPECT_FALSE(answer["message"].get<std::string>().empty()) << c.what;
    }
    EXPECT_EQ(databaseSnapshot(), before);
    // The server is still there, and the limits count characters, not bytes.
    EXPECT_EQ(postJson({{"TAG", "PRE_ROOMS"}})["status"], "OK");
    std::string fiftyLetters;
    // The letter takes three bytes, so the name is 50 characters but 150 bytes long. A limit of 50
    // counted in bytes would refuse it.
    for (int i = 0; i < 50; ++i) fiftyLetters += "\xe0\xa4\x85";  // Devanagari letter A
    EXPECT_FALSE(signUp(fiftyLetters, "long@example.in", "9000000009").id.empty());
}

TEST_F(ApiBadInputTest, WrongPathOrMethodIsAnHttpErrorWithAnEnvelope) {
    engine::HttpRequest wrongPath;
    // Keeps the scheme, host and port of the real endpoint and swaps only the path, so the request
    // reaches the same server.
    wrongPath.url = url_.substr(0, url_.find("/api/")) + "/api/other.php";
    wrongPath.fields = {{"TAG", "PRE_ROOMS"}};
    const auto notFound = send(wrongPath);
    EXPECT_EQ(notFound.status, 404);
    EXPECT_EQ(nlohmann::json::parse(notFound.body)["status"], "FAILED");

    engine::HttpRequest get;
    get.url = url_;
    get.fields = {{"TAG", "PRE_ROOMS"}};
    // The path is the correct one here, so the refusal concerns the method: 405 rather than 404.
    const auto notAllowed = send(get, false);
    EXPECT_EQ(notAllowed.status, 405);
    EXPECT_EQ(nlohmann::json::parse(notAllowed.body)["status"], "FAILED");
}

TEST_F(ApiBadInputTest, UserInfoWithoutTheIdIsRefused) {
    const auto account = signUp("Asha", "asha@example.in", "9876543210");
    // The id is absent, then empty, then the real id wrapped in extra characters. The valid token
    // must not stand in for a missing id, and a near match must not be accepted.
    for (const Fields& form : std::vector<Fields>{{{"TAG", "USER_INFO"}},
                                                  {{"TAG", "USER_INFO"}, {"id", ""}},
                                                  {{"TAG", "USER_INFO"}, {"id", "0" + account.id + "x"}}}) {
        const auto answer = postJson(form, account.token);
        EXPECT_EQ(answer["status"], "FAILED");
        EXPECT_FALSE(answer["message"].get<std::string>().empty());
    }
}

}  // namespace

namespace {

class ApiBodyLimitTest : public ApiServerFixture {};

// With "Expect: 100-continue" the server answers before the body is sent (413 for an oversized one,
// "100 Continue" otherwise); without it, it reads the oversized body away so the 413 still arrives.
TEST_F(ApiBodyLimitTest, OversizedBodiesGet413WithOrWithoutExpectAndSmallOnesGoThrough) {
    struct Case {
        const char* what;
        // A null pointer adds no header and leaves the choice to the client, while an empty string
        // is passed on as an empty Expect value.
        const char* expect;
        // Length of the padding value only. The shifts give mebibytes: 2u << 20 is 2,097,152 and
        // 10u << 20 is 10,485,760.
        std::size_t bytes;
        long status;
    };
    for (const auto& c : std::vector<Case>{{"10 MB, client's own Expect", nullptr, 10u << 20, 413},
                                           {"10 MB, no Expect", "", 10u << 20, 413},
                                           {"2 MB, explicit Expect", "100-continue", 2u << 20, 413},
                                           {"small, explicit Expect", "100-continue", 10, 200}}) {
        engine::HttpRequest request;
        request.url = url_;
        request.fields = {{"TAG", "PRE_ROOMS"}, {"pad", std::string(c.bytes, 'x')}};
        if (c.expect) request.headers.emplace_back("Expect", c.expect);
        const auto response = send(request);
        ASSERT_TRUE(response.completed) << c.what << ": " << response.error;
        EXPECT_EQ(response.status, c.status) << c.what;
        const auto answer = nlohmann::json::parse(response.body, nullptr, false);
        // The envelope has to agree with the HTTP status: OK goes with 200 and FAILED with 413.
        EXPECT_EQ(answer.value("status", ""), c.status == 200 ? "OK" : "FAILED") << c.what;
    }
    EXPECT_EQ(postJson({{"TAG", "PRE_ROOMS"}})["status"], "OK");
}

}  // namespace

namespace {

class ApiRawHttpTest : public ApiServerFixture {
protected:
    // Sends raw bytes on a fresh connection and reads until the server closes it.
    std::string exchange(const std::string& bytes) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(server_->port());
        // Limits each wait for data to five seconds. On expiry recv returns -1, which ends the
        // read loop with whatever has arrived, so a silent server cannot hang the test.
        timeval timeout{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string answer;
        // If the connection fails, the answer stays empty. MSG_NOSIGNAL matters because the server
        // may close before taking all the bytes; without it, writing to that closed connection
        // could raise SIGPIPE and end the test process.
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            // Closes only the sending direction. The server sees the end of the input, which the
            // cut-off case relies on, while its answer can still be read.
            shutdown(fd, SHUT_WR);
            char buffer[4096];
            for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
                answer.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        return answer;
    }
};

TEST_F(ApiRawHttpTest, BrokenHttpIsAnsweredWithAReasonAndTheServerCarriesOn) {
    const std::string huge(20 * 1024, 'h');
    struct Case {
        const char* what;
        std::string bytes;
        const char* statusLine;
    };
    // Chunk sizes are hexadecimal: 200000 means 0x200000, or 2,097,152 bytes, matching the string
    // that follows, while zz is no number at all. The cut-off request announces 100 body bytes but
    // sends the four of TAG= before its side closes.
    for (const auto& c : std::vector<Case>{
             {"garbage", "GARBAGE\r\n\r\n", "HTTP/1.1 400"},
             {"bad header line", "POST /api/index.php HTTP/1.1\r\nHost x\r\n\r\n", "HTTP/1.1 400"},
             {"bad content length", "POST /api/index.php HTTP/1.1\r\nContent-Length: -5\r\n\r\n", "HTTP/1.1 400"},
             {"oversized header", "POST /api/index.php HTTP/1.1\r\nX-Pad: " + huge + "\r\n\r\n", "HTTP/1.1 431"},
             {"bad chunk", "POST /api/index.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400"},
             {"chunked body over the limit",
              "POST /api/index.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n\r\n200000\r\n" +
                  std::string(0x200000, 'a') + "\r\n0\r\n\r\n",
              "HTTP/1.1 413"},
             {"cut off", "POST /api/index.php HTTP/1.1\r\nContent-Length: 100\r\n\r\nTAG=", ""}}) {
        const auto answer = exchange(c.bytes);
        // Compares only as many characters as the expected prefix has. For the cut-off case that
        // is zero, so an answer of any kind, or none, is accepted there.
        EXPECT_EQ(answer.substr(0, std::string(c.statusLine).size()), c.statusLine)
            << c.what << ": " << answer.substr(0, 80);
        if (*c.statusLine) {
            EXPECT_NE(answer.find("\"status\":\"FAILED\""), std::string::npos) << c.what;
        }
    }
    // Content-Length 13 is exactly the length of TAG=PRE_ROOMS. Connection: close asks the server
    // to hang up after answering, which ends the read loop without waiting for the timeout.
    const auto good = exchange(
        "POST /api/index.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 13\r\n\r\nTAG=PRE_ROOMS");
    EXPECT_EQ(good.substr(0, 12), "HTTP/1.1 200");
    EXPECT_NE(good.find("\"status\":\"OK\""), std::string::npos);
}

}  // namespace
