#pragma once
#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "server/api/OutboxOtpSender.h"
#include "server/api/SqlSession.h"
#include "tests/support/ApiServerFixture.h"

// The real server with a clock the test moves, two players, and the outbox the codes are read from, as a
// player reads them from their phone.
class OtpServerFixture : public ApiServerFixture {
protected:
    static constexpr std::int64_t kStart = 1'750'000'000;

    void SetUp() override {
        now_ = kStart;
        LocalApiServer::Options options{kSecret};
        options.clock = [this] { return now_.load(); };
        server_ = std::make_unique<LocalApiServer>(options);
        url_ = server_->url();
        asha_ = signUp("Asha", "asha@example.in", "9000000001", "asha-pass-1");
        ravi_ = signUp("Ravi", "ravi@example.in", "9000000002", "ravi-pass-1");
    }

    void advance(std::int64_t seconds) { now_ += seconds; }

    std::string outboxPath() const { return api::OutboxOtpSender::pathFor(server_->settings()); }

    // Every line of the outbox; none when nothing was sent yet.
    std::vector<nlohmann::json> outbox() const {
        std::vector<nlohmann::json> lines;
        std::ifstream file(outboxPath());
        for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    // The code the outbox holds for this record; empty when it holds none.
    std::string codeOf(const nlohmann::json& record) const {
        for (const auto& line : outbox())
            if (line["record"] == record) return line["code"].get<std::string>();
        return {};
    }

    // A code other than the right one.
    static std::string wrong(const std::string& code) { return code == "000000" ? "111111" : "000000"; }

    // The record id of a code asked for; fails the test and answers null when refused.
    nlohmann::json requestCode(Fields form, const std::string& token = {}) {
        const auto answer = postJson(std::move(form), token);
        EXPECT_EQ(answer.value("status", ""), "OK") << answer.dump();
        if (answer.value("status", "") != "OK") return nullptr;
        EXPECT_TRUE(answer["data"][0].is_number_integer()) << answer.dump();
        return answer["data"][0];
    }

    static Fields ownCode(const Account& account, const std::string& type, const std::string& number) {
        return {{"TAG", "OTP"}, {"type", type}, {"number", number}, {"user_id", account.id}};
    }
    static Fields plainCode(const std::string& type, const std::string& number) {
        return {{"TAG", "OTP"}, {"type", type}, {"number", number}};
    }
    static Fields verify(const std::string& code, const nlohmann::json& record) {
        return {{"TAG", "VERIFY_OTP"}, {"otp", code}, {"record", record.dump()}};
    }

    // What a refused request could have changed about the accounts, the codes and the resets (a wrong
    // code spends one of its tries, which is the refusal's own bookkeeping).
    std::string snapshot() {
        return databaseSnapshot() + "#" +
               TestDatabase::rows(server_->storage(),
                                  "SELECT id || ':' || mobile_v || ':' || email_v FROM users ORDER BY id") +
               "#" + queryText("SELECT COUNT(*) || ',' || COALESCE(SUM(verified_at), 0) FROM otps") + "#" +
               queryText("SELECT COUNT(*) || ',' || COALESCE(SUM(used_at), 0) FROM password_resets") + "#" +
               std::to_string(outbox().size());
    }

    // Writes to the database behind the server's back, for states the operations cannot reach.
    void write(const std::string& sql) {
        server_->storage().transaction(api::Storage::TransactionKind::Write,
                                       [&](api::SqlSession& session) { session.query(sql).run(); });
    }

    std::atomic<std::int64_t> now_{kStart};
    Account asha_, ravi_;
};
