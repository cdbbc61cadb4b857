/*
 * Exercises the curl-based HTTP client against a local API server and against addresses that fail.
 * It covers form encoding, reuse of connections, the difference between an HTTP error and a
 * transport failure, and the rule that completions run inside poll(). Requests are started with
 * post(), moved along with wait() and finished by poll(), so the tests with callbacks loop over
 * the last two until a deadline.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/ApiServerFixture.h"

namespace {

using webclient::CurlHttp;

TEST(CurlHttpEncodingTest, FieldsAreFormEncodedInTheirGivenOrder) {
    EXPECT_EQ(CurlHttp::encodeForm({}), "");
    // A space becomes "+", so a real plus sign has to be written as %2B or the two could not be
    // told apart.
    EXPECT_EQ(CurlHttp::encodeForm({{"TAG", "LOGIN"}, {"email", "a@b.in"}, {"password", "p w&x=y+z%"}}),
              "TAG=LOGIN&email=a%40b.in&password=p+w%26x%3Dy%2Bz%25");
    // An empty value keeps its "z=", the unreserved marks stay as they are, and the three UTF-8
    // bytes of one character are escaped one by one. z before a shows that fields are not sorted.
    EXPECT_EQ(CurlHttp::encodeForm({{"z", ""}, {"a", "-._~"}, {"n", "\xe2\x82\xb9"}}), "z=&a=-._~&n=%E2%82%B9");
}

// A socket that listens but never answers: connections complete in the kernel and then hang.
class SilentListener {
public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at zero, so the kernel picks a free one, and getsockname below is
        // needed to learn which.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 8);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class CurlHttpTest : public ApiServerFixture {};

TEST_F(CurlHttpTest, TextSurvivesTheRoundTripAndConnectionsAreReused) {
    // The name mixes multi-byte characters with quotes and the form's own separators, so a missing
    // or doubled escape would change it on the way.
    const std::string name = "Zoë & \"Ravi\" = 100% +1 ₹";
    const auto account = signUp(name, "zoe@example.in", "9876543210", "p&ss=w%rd +");
    ASSERT_FALSE(account.id.empty());
    EXPECT_EQ(postJson({{"TAG", "LOGIN"}, {"email", "zoe@example.in"}, {"password", "p&ss=w%rd +"}})["status"], "OK");
    for (int i = 0; i < 5; ++i) {
        const auto info = postJson({{"TAG", "USER_INFO"}, {"id", account.id}}, account.token);
        EXPECT_EQ(info["data"][0]["name"], name);
    }
    // Sign-up, login and five lookups must all share one connection.
    EXPECT_EQ(server_->acceptedConnections(), 1u);
}

TEST_F(CurlHttpTest, HttpErrorStatusStillCompletesWithItsBody) {
    engine::HttpRequest request;
    request.url = url_ + "x";
    // A 404 is a completed exchange: error stays empty and the server's body is kept, so callers
    // must look at status as well.
    const auto response = send(request);
    EXPECT_TRUE(response.completed);
    EXPECT_EQ(response.status, 404);
    EXPECT_NE(response.body.find("FAILED"), std::string::npos);
    EXPECT_TRUE(response.error.empty());
}

TEST_F(CurlHttpTest, TransportFailuresCompleteWithAnErrorText) {
    // The temporary listener closes at the end of its statement, which leaves a port number that
    // was just free and now refuses connections.
    int closedPort = 0;
    { closedPort = SilentListener().port(); }
    SilentListener silent;
    struct Case {
        const char* what;
        std::string url;
    };
    for (const auto& c :
         std::vector<Case>{{"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/api/index.php"},
                           {"no answer", "http://127.0.0.1:" + std::to_string(silent.port()) + "/api/index.php"},
                           {"not http", "file:///etc/passwd"}}) {
        engine::HttpRequest request;
        request.url = c.url;
        request.fields = {{"TAG", "PRE_ROOMS"}};
        request.connectTimeoutSeconds = 1;
        // The silent listener accepts the connection, so the connect limit cannot end that case;
        // the total limit does.
        request.totalTimeoutSeconds = 0.3;
        const auto started = std::chrono::steady_clock::now();
        const auto response = send(request);
        EXPECT_FALSE(response.completed) << c.what;
        EXPECT_FALSE(response.error.empty()) << c.what;
        EXPECT_TRUE(response.body.empty()) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
    }
}

TEST_F(CurlHttpTest, CompletionsRunOnlyInsidePollAndNeverAfterCancel) {
    bool cancelledRan = false;
    bool otherRan = false;
    engine::HttpRequest request;
    request.url = url_;
    request.fields = {{"TAG", "PRE_ROOMS"}};
    // The handle is kept so this request can be cancelled while the identical one below goes on.
    const auto cancelled = http_.post(request, [&](const engine::HttpResponse&) { cancelledRan = true; });
    http_.post(request, [&](const engine::HttpResponse& response) {
        EXPECT_TRUE(response.completed);
        otherRan = true;
    });
    http_.cancel(cancelled);
    // These waits give the transfers time to finish, yet no callback may run before poll() is
    // called.
    for (int i = 0; i < 5; ++i) http_.wait(20);
    EXPECT_FALSE(otherRan) << "a completion ran outside poll()";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!otherRan && std::chrono::steady_clock::now() < deadline) {
        http_.poll();
        http_.wait(20);
    }
    EXPECT_TRUE(otherRan);
    // One more poll gives the cancelled request a last chance to run its callback wrongly.
    http_.poll();
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(http_.pending(), 0u);
}

TEST_F(CurlHttpTest, ACompletionMayCancelAnotherFinishedInTheSamePoll) {
    engine::HttpRequest request;
    request.url = url_;
    request.fields = {{"TAG", "PRE_ROOMS"}};
    int ran = 0;
    // Both handles are declared first and captured by reference, because the first callback needs
    // the second handle before it has been assigned.
    engine::HttpHandle first = 0, second = 0;
    first = http_.post(request, [&](const engine::HttpResponse&) {
        ++ran;
        http_.cancel(second);
    });
    second = http_.post(request, [&](const engine::HttpResponse&) {
        ++ran;
        http_.cancel(first);
    });
    // Whichever completes first cancels the other, whether it is still on the wire or already
    // finished in the same poll and waiting for its completion to run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ran == 0 && std::chrono::steady_clock::now() < deadline) {
        // Waiting ten times before each poll makes it likely that both requests are finished when
        // poll() runs, which is the case where cancelling has to drop a completion already queued.
        for (int i = 0; i < 10; ++i) http_.wait(10);
        http_.poll();
    }
    http_.poll();
    // A count of 2 would mean that the cancelled completion ran anyway.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(http_.pending(), 0u);
}

}  // namespace
