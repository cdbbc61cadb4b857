#pragma once
#include <gtest/gtest.h>
#include <filesystem>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/LocalApiServer.h"
#include "webclient/CurlHttp.h"

// The real web API server on 127.0.0.1, port 0, with a fresh database, driven through the real
// HTTP client.
class ApiServerFixture : public ::testing::Test {
protected:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    static constexpr const char* kSecret = "test-secret-0123456789-abcdefghijklmnop";

    struct Account {
        std::string id;
        std::string token;
    };

    // GoogleTest builds a new fixture object for each test and calls this before the body. The
    // server must be made first, since the URL comes from it.
    void SetUp() override {
        server_ = std::make_unique<LocalApiServer>(LocalApiServer::Options{kSecret});
        url_ = server_->url();
    }

    void TearDown() override { server_.reset(); }

    // Runs one request to completion through poll(), as the frame loop would, with a deadline.
    engine::HttpResponse send(engine::HttpRequest request, bool isPost = true) {
        bool done = false;
        engine::HttpResponse result;
        auto complete = [&](const engine::HttpResponse& response) {
            result = response;
            done = true;
        };
        if (isPost)
            http_.post(std::move(request), complete);
        else
            http_.get(std::move(request), complete);
        // The loop ends as soon as the callback has set done, and waits only while it has not. If
        // 20 seconds pass first, the expectation fails and a default response is returned, so the
        // test goes on to report instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            http_.poll();
            if (!done) http_.wait(50);
        }
        EXPECT_TRUE(done) << "no answer before the deadline";
        return result;
    }

    engine::HttpResponse post(Fields fields, const std::string& token = {}) {
        engine::HttpRequest request;
        request.url = url_;
        request.fields = std::move(fields);
        // An empty token sends no Authorization header at all, which is how a test makes a request
        // without a session.
        if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
        return send(std::move(request));
    }

    // The answer envelope; fails the test when the body is not one.
    nlohmann::json postJson(Fields fields, const std::string& token = {}) {
        const auto response = post(std::move(fields), token);
        EXPECT_TRUE(response.completed) << response.error;
        // With exceptions turned off, a body that is not JSON gives a discarded value, which
        // is_object() rejects just like an array or a number.
        auto answer = nlohmann::json::parse(response.body, nullptr, false);
        EXPECT_TRUE(answer.is_object()) << response.body;
        // Returns an empty object so that callers can still use value() with a default, which
        // throws on anything that is not an object.
        if (!answer.is_object()) return nlohmann::json::object();
        EXPECT_TRUE(answer.contains("status") && answer.contains("message") && answer.contains("data"))
            << response.body;
        return answer;
    }

    Account signUp(const std::string& name, const std::string& email, const std::string& mobile,
                   const std::string& password = "pass-word-1", const std::string& referral = "") {
        const auto answer = postJson({{"TAG", "SIGNUP"},
                                      {"name", name},
                                      {"email", email},
                                      {"password", password},
                                      {"mobile", mobile},
                                      {"refralCode", referral}});
        EXPECT_EQ(answer.value("status", ""), "OK") << answer.dump();
        // A refused sign-up gives an account with empty id and token, and avoids indexing into
        // data that may not be there.
        if (answer.value("status", "") != "OK") return {};
        return {answer["data"][0]["id"].get<std::string>(), answer["data"][0]["session_token"].get<std::string>()};
    }

    // What the server stored, read through its storage ("<none>" when no row matches).
    std::string queryText(const std::string& sql) { return TestDatabase::text(server_->storage(), sql); }
    // The first value of every row, joined by ',' (the statement joins the columns it wants with ||).
    std::string queryRows(const std::string& sql) { return TestDatabase::rows(server_->storage(), sql); }

    // The arguments that point the operator's rummy-api-admin at the running server's database: the SQLite
    // file, or a settings file in folder naming the PostgreSQL database, as the server's own would.
    std::vector<std::string> adminDatabase(const TemporaryFolder& folder) const {
        const auto& settings = server_->settings();
        if (settings.databaseBackend != "postgres") return {"--database", settings.databasePath};
        const auto config = folder.file("api-server.conf");
        std::ofstream(config) << "storage = postgres\npostgres = " << settings.postgres
                              << "\ntoken_secret = " << kSecret << "\n";
        // The server's user alone may read a file holding the secret, as the tools require.
        std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return {"--config", config};
    }

    // Everything a refused request could have changed, as one comparable text.
    std::string databaseSnapshot() {
        return TestDatabase::rows(
            server_->storage(),
            "SELECT id || ',' || name || ',' || email || ',' || mobile || ',' || password_hash || "
            "',' || fcm_token || ',' || online || ',' || status || ',' || parent_id FROM users "
            "ORDER BY id");
    }

    std::unique_ptr<LocalApiServer> server_;
    std::string url_;
    webclient::CurlHttp http_;
};
