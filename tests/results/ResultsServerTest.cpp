#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "account/SessionTokenStore.h"
#include "account/WebSettings.h"
#include "tests/results/ResultsFixture.h"
#include "tests/support/ApiServerFixture.h"
#include "webclient/CurlHttp.h"

namespace {

using namespace resultstest;

// The table screen's score board and reports against the real web API server on 127.0.0.1 (port 0, a
// fresh database), through the real HTTP client, as a signed-up player.
class ResultsServerTest : public ApiServerFixture {
protected:
    void SetUp() override {
        ApiServerFixture::SetUp();
        results.SetUp();
        const Account account = signUp("Asha Rao", "asha@example.com", "9876500011");
        ASSERT_FALSE(account.id.empty());
        results.user->ConnectionId = account.id;
        SessionTokenStore::remember(results.h.engine(), account.token);
        WebSettings& web = results.h.engine().service<WebSettings>();
        web.ApiURL = url_;
        web.connectTimeoutSeconds = 5;
        web.totalTimeoutSeconds = 10;
        auto http = std::make_unique<webclient::CurlHttp>();
        curl_ = http.get();
        results.h.engine().setHttp(std::move(http));
        results.open();
    }

    void TearDown() override {
        results.h.engine().setHttp(nullptr);
        ApiServerFixture::TearDown();
    }

    // Frames of virtual time until every request is answered, within a real-time deadline.
    bool settle(double seconds = 15) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (curl_->pending() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            curl_->wait(5);
            results.h.frame();
        }
        results.h.frame();
        return true;
    }

    // The harness fixture's screen and helpers, run inside this server fixture.
    struct Screen : ResultsTest {
        void TestBody() override {}
    } results;
    webclient::CurlHttp* curl_ = nullptr;
};

// A player who never sat at the table gets no rounds: the board and the round detail stay empty, the
// spinner stops. (Before the server knows the operation it refuses it just the same.)
TEST_F(ResultsServerTest, TheScoreBoardOfATableNeverSatAtStaysEmpty) {
    results.tap("GameBar/DetailBtn");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(results.shown("ScoreBoard/Box/loading"));
    EXPECT_TRUE(results.rowsOf("ScoreBoard/Box/RoundPanel").empty());
    results.tap("ScoreBoard/Box/RoundDetailBtn");
    EXPECT_TRUE(results.rowsOf("detailResult/Box/Container").empty());
    EXPECT_TRUE(results.shown("detailResult/Box/emptyText"));
}

TEST_F(ResultsServerTest, BothReportsAreTakenByTheServer) {
    results.seat({{"22", "Ravi"}});  // the game bar learns the table's id and round from the room's state
    results.h.node(kCanvas + "ReportGameProblem").setActive(true);
    results.h.frame();
    results.h.type(kCanvas + "ReportGameProblem/Box/Message", "The deal froze after my discard");
    results.tap("ReportGameProblem/Box/SubmitBtn");
    ASSERT_TRUE(settle());
    ASSERT_FALSE(results.h.toasts().empty());
    EXPECT_FALSE(results.shown("ReportGameProblem")) << "closed on OK: " << results.h.toasts().back();

    results.h.node(kCanvas + "ReportPlayer").setActive(true);
    results.h.frame();
    results.h.type(kCanvas + "ReportPlayer/Box/Message", "Abusive chat");
    results.tap("ReportPlayer/Box/SubmitBtn");
    ASSERT_TRUE(settle());
    EXPECT_FALSE(results.shown("ReportPlayer"));
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM reports"), "2");
}

}  // namespace
