// The web API over loopback from 8 concurrent clients (each its own thread and CurlHttp, one request
// after another on a kept-alive connection), and from one alone, next to a bare loop of the same
// statements (compare BM_UserInfoOverHttp8Clients's answers_per_s with BM_UserInfoStatementsBare/threads:8's
// items_per_second, both run on the same cores). Password hashing runs at the server's default argon2id cost, so LOGIN shows what a player
// waits. The database is SQLite, or PostgreSQL when RUMMY_TEST_POSTGRES names a server (TestDatabase).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "server/api/ApiService.h"
#include "server/api/ApiSessionStore.h"
#include "server/api/LedgerWriter.h"
#include "server/api/PasswordHasher.h"
#include "server/api/ReferrerStore.h"
#include "server/api/Storage.h"
#include "server/auth/SessionToken.h"
#include "tests/support/LocalApiServer.h"
#include "webclient/CurlHttp.h"

namespace {

constexpr int kClients = 8;
constexpr const char* kPassword = "bench-pass-word";

struct Account {
    std::string id;
    std::string email;
    std::string token;
    std::string sessionId;
};

// One server and database for the whole run, with one account per client.
class BenchServer {
public:
    static BenchServer& getInstance() {
        static BenchServer server;
        return server;
    }

    api::Storage& storage() { return api_.storage(); }
    const api::ApiService& service() const { return api_.service(); }
    const api::ApiSettings& settings() const { return api_.settings(); }
    const std::string& url() const { return url_; }
    const std::vector<Account>& accounts() const { return accounts_; }

private:
    BenchServer() : api_(options()), url_(api_.url()) {
        const api::PasswordHasher hasher(settings().passwordOpsLimit, settings().passwordMemLimit);
        const auto hash = hasher.hash(kPassword);
        for (int i = 0; i < kClients; ++i) {
            const auto email = "bench" + std::to_string(i) + "@example.in";
            const auto created =
                storage().createUser({"Bench " + std::to_string(i), email, "90000000" + std::to_string(10 + i), hash,
                                      "BENCH" + std::to_string(100 + i), 0, 0});
            const auto id = std::to_string(created.id);
            const auto session = api::ApiSessionStore(storage()).open(created.id, std::time(nullptr), 86400);
            accounts_.push_back({id, email,
                                 SessionToken::issue(id, std::time(nullptr) + 3600, settings().tokenSecret, session.id),
                                 session.id});
        }
    }

    // The server's own hashing cost and, unless RUMMY_API_THREADS says otherwise, its own thread count.
    static LocalApiServer::Options options() {
        const char* threads = std::getenv("RUMMY_API_THREADS");
        return {.tokenSecret = "bench-secret-0123456789-abcdefghijklmnop",
                .roomApiKey = "",
                .cheapPasswords = false,
                .threads = threads ? std::atoi(threads) : 0};
    }

    LocalApiServer api_;
    std::string url_;
    std::vector<Account> accounts_;
};

// Sends `count` requests one after another and records each round trip in microseconds.
void runClient(const engine::HttpRequest& request, int count, std::vector<double>& latencies, int& failures) {
    webclient::CurlHttp http;
    for (int i = 0; i < count; ++i) {
        bool done = false;
        const auto started = std::chrono::steady_clock::now();
        http.post(request, [&](const engine::HttpResponse& response) {
            done = true;
            if (!response.completed || response.body.find("\"status\":\"OK\"") == std::string::npos) ++failures;
        });
        while (!done) {
            http.poll();
            if (!done) http.wait(5);
        }
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
    }
}

void runLoad(benchmark::State& state, bool login, int perClient, int clientCount = kClients) {
    auto& server = BenchServer::getInstance();
    std::vector<double> all;
    int failures = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clientCount));
        std::vector<int> clientFailures(static_cast<std::size_t>(clientCount), 0);
        std::vector<std::thread> clients;
        const auto started = std::chrono::steady_clock::now();
        for (int c = 0; c < clientCount; ++c) {
            const auto& account = server.accounts()[static_cast<std::size_t>(c)];
            engine::HttpRequest request;
            request.url = server.url();
            if (login) {
                request.fields = {{"TAG", "LOGIN"}, {"email", account.email}, {"password", kPassword}};
            } else {
                request.fields = {{"TAG", "USER_INFO"}, {"id", account.id}};
                request.headers = {{"Authorization", "Bearer " + account.token}};
            }
            clients.emplace_back(runClient, request, perClient, std::ref(latencies[static_cast<std::size_t>(c)]),
                                 std::ref(clientFailures[static_cast<std::size_t>(c)]));
        }
        for (auto& client : clients) client.join();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        for (int c = 0; c < clientCount; ++c) {
            all.insert(all.end(), latencies[static_cast<std::size_t>(c)].begin(),
                       latencies[static_cast<std::size_t>(c)].end());
            failures += clientFailures[static_cast<std::size_t>(c)];
        }
    }
    std::sort(all.begin(), all.end());
    const auto at = [&](double q) { return all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))]; };
    state.counters["answers_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p50_ms"] = at(0.50) / 1000.0;
    state.counters["p99_ms"] = at(0.99) / 1000.0;
    state.counters["failures"] = failures;
    state.counters["server_threads"] = server.settings().threads;
}

void BM_UserInfoOverHttp8Clients(benchmark::State& state) { runLoad(state, false, 4000); }
BENCHMARK(BM_UserInfoOverHttp8Clients)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One player's round trip, with the server otherwise idle.
void BM_UserInfoOverHttp1Client(benchmark::State& state) { runLoad(state, false, 4000, 1); }
BENCHMARK(BM_UserInfoOverHttp1Client)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoginOverHttp8Clients(benchmark::State& state) { runLoad(state, true, 40); }
BENCHMARK(BM_LoginOverHttp8Clients)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The statements USER_INFO needs (the session, the user row, the referrer's name, the winnings not on
// hold) in one read transaction, without HTTP, tokens or JSON: what the server could answer at best on
// this database. The app settings are not read: the server keeps them in memory.
void BM_UserInfoStatementsBare(benchmark::State& state) {
    auto& server = BenchServer::getInstance();
    const auto& account = server.accounts()[static_cast<std::size_t>(state.thread_index())];
    const std::int64_t id = std::stoll(account.id);
    static const std::string userRow =
        "SELECT id, name, email, mobile, password_hash, state, coin_paise, deposit_paise, bonus_paise, r_code, "
        "parent_id, first_payment, status, fcm_token, icard_verify, bank_verify, aadhar_verification, pan_number, "
        "aadhar_number, kyc_name, account_name, account_number, ifsc, bank_document, icard_document, mobile_v, "
        "email_v, prime, image, bank_name, referable, parent_register FROM users WHERE id = $1";
    for (auto _ : state) {
        server.storage().transaction(api::Storage::TransactionKind::Read, [&](api::SqlSession& session) {
            auto open =
                session.query("SELECT ends_at FROM api_sessions WHERE id = $1 AND user_id = $2 AND ends_at > $3");
            benchmark::DoNotOptimize(open.bind(1, account.sessionId)
                                         .bind(2, id)
                                         .bind(3, static_cast<std::int64_t>(std::time(nullptr)))
                                         .step());
            auto user = session.query(userRow);
            benchmark::DoNotOptimize(user.bind(1, id).step() ? user.text(1) : std::string());
            benchmark::DoNotOptimize(api::ReferrerStore::parentName(session, id));
            benchmark::DoNotOptimize(api::LedgerWriter::withdrawable(session, id));
        });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserInfoStatementsBare)->Threads(1)->Threads(8)->UseRealTime();

// USER_INFO through the service (form parsing, token check, statements, JSON) without sockets.
void BM_UserInfoServiceNoSocket(benchmark::State& state) {
    auto& server = BenchServer::getInstance();
    const auto& account = server.accounts()[static_cast<std::size_t>(state.thread_index())];
    const api::ApiRequest request{"POST", "/api/index.php", "application/x-www-form-urlencoded",
                                  "Bearer " + account.token, "TAG=USER_INFO&id=" + account.id};
    for (auto _ : state) benchmark::DoNotOptimize(server.service().handle(request));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserInfoServiceNoSocket)->Threads(1)->Threads(8)->UseRealTime();

// LOGIN's statement and its argon2id verification, without HTTP.
void BM_LoginStatementAndHashBare(benchmark::State& state) {
    auto& server = BenchServer::getInstance();
    const api::PasswordHasher hasher(server.settings().passwordOpsLimit, server.settings().passwordMemLimit);
    const auto& email = server.accounts()[static_cast<std::size_t>(state.thread_index())].email;
    for (auto _ : state) {
        const auto user = server.storage().findUserByLogin(email);
        benchmark::DoNotOptimize(hasher.verify(user->passwordHash, kPassword));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoginStatementAndHashBare)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
