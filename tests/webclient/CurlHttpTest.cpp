/*
 * Tests the libcurl HTTP client on form encoding, against raw loopback sockets that capture a
 * request or stay silent, and against an API server run by a fixture. Requests are asynchronous:
 * post() or get() queues one, wait() lets time pass, and poll() runs the completions. Tests that
 * expect an answer loop over poll() and wait() until a captured flag changes or a deadline passes,
 * so a lost completion fails the test instead of hanging it.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "server/api/FormParser.h"
#include "tests/support/ApiServerFixture.h"
#include "webclient/CurlLibrary.h"

namespace {

using webclient::CurlHttp;
using webclient::CurlLibrary;

TEST(CurlHttpEncodingTest, FieldsAreFormEncodedInTheirGivenOrder) {
    EXPECT_EQ(CurlHttp::encodeForm({}), "");
    // A space becomes + while a literal + becomes %2B, so the two stay distinct; a raw & or =
    // would split the password into further fields.
    EXPECT_EQ(CurlHttp::encodeForm({{"TAG", "LOGIN"}, {"email", "a@b.in"}, {"password", "p w&x=y+z%"}}),
              "TAG=LOGIN&email=a%40b.in&password=p+w%26x%3Dy%2Bz%25");
    EXPECT_EQ(CurlHttp::encodeForm({{"z", ""}, {"a", "-._~"}, {"n", "\xe2\x82\xb9"}}), "z=&a=-._~&n=%E2%82%B9");
}

// A socket that listens but never answers: connections complete in the kernel and then hang.
class SilentListener {
public:
    // The address is zeroed and so asks for port 0, which lets the kernel pick a free one.
    // getsockname() reads the choice back in network byte order, and ntohs() turns it into the
    // number for the URL.
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // With no accept() call, the kernel still finishes handshakes up to the backlog, so a
        // client connects and needs a limit on the whole request to end its wait.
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

// A socket that takes one request, keeps its bytes and answers 200 with an empty body.
class CapturingListener {
public:
    CapturingListener() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 1);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread starts last, when fd_ is listening and port_ is set, so serveOne() finds a
        // ready socket.
        thread_ = std::thread([this] { serveOne(); });
    }
    // If no client came, the thread still blocks in accept(); shutting the socket down wakes it
    // with an error, so the join can finish. Destroying a std::thread that is still joinable would
    // end the process.
    ~CapturingListener() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    // The whole request once it was answered.
    std::string request() {
        // The join orders serveOne()'s writes to request_ before this read, so no lock is needed;
        // a second call skips it and returns the same bytes.
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    void serveOne() {
        const int client = accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        char buffer[65536];
        // npos is the largest size_t and stands for a length not known yet, so the loop reads on
        // until the headers have told it.
        std::size_t wanted = std::string::npos;
        while (request_.size() < wanted) {
            const ssize_t got = read(client, buffer, sizeof buffer);
            if (got <= 0) break;
            request_.append(buffer, static_cast<std::size_t>(got));
            // The length is taken once the blank line is in, so its digits cannot be cut off
            // halfway. With the blank line at offset 200 and a Content-Length of 10, wanted is 200
            // + 4 + 10 = 214.
            const auto headersEnd = request_.find("\r\n\r\n");
            const auto length = request_.find("Content-Length: ");
            if (headersEnd != std::string::npos && length != std::string::npos && wanted == std::string::npos)
                wanted = headersEnd + 4 + std::stoul(request_.substr(length + 16));
        }
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)write(client, answer.data(), answer.size());
        close(client);
    }

    int fd_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

TEST(CurlHttpMultipartTest, APostWithAFileGoesAsMultipartWithItsFieldsInOrderThenTheFile) {
    CapturingListener listener;
    CurlHttp http;
    engine::HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/api/index.php";
    request.fields = {{"type", "ID"}, {"TAG", "UPLOAD_FILE"}, {"user_id", "42"}};
    // Bytes a form value could never carry: a NUL, line ends and a would-be boundary.
    std::string picture("\x89PNG\r\n\x1a\n\0\0\r\n--boundary\r\n", 24);
    // The explicit length of 24 above keeps the bytes after the first NUL. With these the picture
    // has 200024 bytes, more than three of the listener's 65536-byte buffers, so the body takes
    // several reads.
    picture.append(200000, '\x7f');
    request.files.push_back({"image", "File.png", "image/png", picture});
    bool done = false;
    http.post(request, [&](const engine::HttpResponse& response) {
        EXPECT_TRUE(response.completed) << response.error;
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        http.poll();
        if (!done) http.wait(20);
    }
    // Checked before listener.request(), whose join would block while the request is unfinished.
    ASSERT_TRUE(done);

    const std::string sent = listener.request();
    const auto headersEnd = sent.find("\r\n\r\n");
    ASSERT_NE(headersEnd, std::string::npos);
    const std::string headers = sent.substr(0, headersEnd);
    EXPECT_EQ(headers.find("Expect:"), std::string::npos) << "no wait for 100-continue";
    const auto typeAt = headers.find("Content-Type: ");
    ASSERT_NE(typeAt, std::string::npos);
    // The 14 skips "Content-Type: ". If this is the last header, no line end follows it in
    // headers: find() gives npos, and substr() cuts the huge count down to what remains.
    const std::string contentType = headers.substr(typeAt + 14, headers.find("\r\n", typeAt) - typeAt - 14);
    const api::Form form = api::FormParser::parse(contentType, std::string_view(sent).substr(headersEnd + 4));
    ASSERT_EQ(form.fields().size(), 3u);
    EXPECT_EQ(form.fields()[0], (std::pair<std::string, std::string>{"type", "ID"}));
    EXPECT_EQ(form.fields()[1], (std::pair<std::string, std::string>{"TAG", "UPLOAD_FILE"}));
    EXPECT_EQ(form.fields()[2], (std::pair<std::string, std::string>{"user_id", "42"}));
    ASSERT_EQ(form.files().size(), 1u);
    EXPECT_EQ(form.files()[0].field, "image");
    EXPECT_EQ(form.files()[0].fileName, "File.png");
    EXPECT_EQ(form.files()[0].contentType, "image/png");
    EXPECT_TRUE(form.files()[0].content == picture) << "the picture's bytes arrive as they were";
}

TEST(CurlLibraryTest, OpensTheBuildsLibraryAndNamesWhatIsMissing) {
    struct Case {
        std::vector<std::string> names;
        bool loads;
    };
    // The names are tried in turn, so the second row loads although its first name is missing. In
    // the last row the error has to mention libcurl even though the requested name does not.
    for (const auto& c : std::vector<Case>{{{CurlLibrary::kBuiltName}, true},
                                           {{"libcurl-missing.so.4", CurlLibrary::kBuiltName}, true},
                                           {{"libcurl-missing.so.4"}, false},
                                           // A library that is there but is not libcurl.
                                           {{"libm.so.6"}, false}}) {
        const CurlLibrary library(c.names);
        EXPECT_EQ(library.loaded(), c.loads) << c.names.front() << ": " << library.error();
        if (c.loads) {
            EXPECT_TRUE(library.error().empty()) << library.error();
        } else {
            EXPECT_NE(library.error().find("libcurl"), std::string::npos) << library.error();
        }
    }
}

// A missing library does not make post() or get() fail: the requests queue as usual and report the
// reason through their completions.
TEST(CurlLibraryTest, WithoutLibcurlEveryRequestCompletesWithTheReason) {
    const CurlLibrary missing({"libcurl-missing.so.4"});
    CurlHttp http(missing);
    engine::HttpRequest request;
    request.url = "http://127.0.0.1:9/api/index.php";
    request.fields = {{"TAG", "PRE_ROOMS"}};
    std::vector<engine::HttpResponse> answers;
    const auto keep = [&](const engine::HttpResponse& response) { answers.push_back(response); };
    http.post(request, keep);
    http.get(request, keep);
    const auto cancelled = http.post(request, [&](const engine::HttpResponse&) { ADD_FAILURE() << "cancelled ran"; });
    http.cancel(cancelled);
    EXPECT_TRUE(answers.empty()) << "completions run only inside poll()";
    EXPECT_EQ(http.pending(), 2u);
    http.wait(1);
    http.poll();
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& answer : answers) {
        EXPECT_FALSE(answer.completed);
        EXPECT_EQ(answer.error, missing.error());
        EXPECT_NE(answer.error.find("libcurl-missing.so.4"), std::string::npos) << answer.error;
    }
    EXPECT_EQ(http.pending(), 0u);
}

class CurlHttpTest : public ApiServerFixture {};

TEST_F(CurlHttpTest, TextSurvivesTheRoundTripAndConnectionsAreReused) {
    const std::string name = "Zoë & \"Ravi\" = 100% +1 ₹";
    const auto account = signUp(name, "zoe@example.in", "9876543210", "p&ss=w%rd +1");
    ASSERT_FALSE(account.id.empty());
    EXPECT_EQ(postJson({{"TAG", "LOGIN"}, {"email", "zoe@example.in"}, {"password", "p&ss=w%rd +1"}})["status"], "OK");
    for (int i = 0; i < 5; ++i) {
        const auto info = postJson({{"TAG", "USER_INFO"}, {"id", account.id}}, account.token);
        EXPECT_EQ(info["data"][0]["name"], name);
    }
    // Sign-up, login and five lookups shared one connection; opening a new one per request would
    // count at least seven here.
    EXPECT_EQ(server_->acceptedConnections(), 1u);
}

TEST_F(CurlHttpTest, HttpErrorStatusStillCompletesWithItsBody) {
    engine::HttpRequest request;
    request.url = url_ + "x";
    const auto response = send(request);
    // completed means that an HTTP answer arrived, not that it was a success, so callers must look
    // at status as well.
    EXPECT_TRUE(response.completed);
    EXPECT_EQ(response.status, 404);
    EXPECT_NE(response.body.find("FAILED"), std::string::npos);
    EXPECT_TRUE(response.error.empty());
}

TEST_F(CurlHttpTest, TransportFailuresCompleteWithAnErrorText) {
    // The temporary listener lives until the end of its full expression, so its port is closed
    // again before silent opens one of its own.
    int closedPort = 0;
    { closedPort = SilentListener().port(); }
    SilentListener silent;
    struct Case {
        const char* what;
        std::string url;
        const char* says = "";
    };
    for (const auto& c :
         std::vector<Case>{{"refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/api/index.php"},
                           {"no answer", "http://127.0.0.1:" + std::to_string(silent.port()) + "/api/index.php"},
                           {"not http", "file:///etc/passwd"},
                           // Never sent: plain text is for this machine only.
                           {"plain text to another host", "http://192.0.2.1/api/index.php", "https://"}}) {
        engine::HttpRequest request;
        request.url = c.url;
        request.fields = {{"TAG", "PRE_ROOMS"}};
        request.connectTimeoutSeconds = 1;
        // The connection to silent completes in the kernel, so the connect limit does not end that
        // request; the total limit of 0.3 seconds does.
        request.totalTimeoutSeconds = 0.3;
        const auto started = std::chrono::steady_clock::now();
        const auto response = send(request);
        EXPECT_FALSE(response.completed) << c.what;
        EXPECT_FALSE(response.error.empty()) << c.what;
        EXPECT_TRUE(response.body.empty()) << c.what;
        EXPECT_NE(response.error.find(c.says), std::string::npos) << c.what << ": " << response.error;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.what;
    }
}

TEST_F(CurlHttpTest, CompletionsRunOnlyInsidePollAndNeverAfterCancel) {
    bool cancelledRan = false;
    bool otherRan = false;
    engine::HttpRequest request;
    request.url = url_;
    request.fields = {{"TAG", "PRE_ROOMS"}};
    const auto cancelled = http_.post(request, [&](const engine::HttpResponse&) { cancelledRan = true; });
    http_.post(request, [&](const engine::HttpResponse& response) {
        EXPECT_TRUE(response.completed);
        otherRan = true;
    });
    http_.cancel(cancelled);
    // wait() must not run completions, so otherRan has to stay false even if the answer arrives
    // during these five waits.
    for (int i = 0; i < 5; ++i) http_.wait(20);
    EXPECT_FALSE(otherRan) << "a completion ran outside poll()";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!otherRan && std::chrono::steady_clock::now() < deadline) {
        http_.poll();
        http_.wait(20);
    }
    EXPECT_TRUE(otherRan);
    http_.poll();
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(http_.pending(), 0u);
}

TEST_F(CurlHttpTest, ACompletionMayCancelAnotherFinishedInTheSamePoll) {
    engine::HttpRequest request;
    request.url = url_;
    request.fields = {{"TAG", "PRE_ROOMS"}};
    int ran = 0;
    // The completions capture the handles by reference and run inside poll(), after both post()
    // calls have returned; a copy of second taken now would stay 0.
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
        // Ten waits before each poll give both requests time to finish, which makes two
        // completions due in the same poll likely.
        for (int i = 0; i < 10; ++i) http_.wait(10);
        http_.poll();
    }
    http_.poll();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(http_.pending(), 0u);
}

}  // namespace
