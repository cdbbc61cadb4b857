// The web API over loopback from 8 concurrent clients (each its own thread and CurlHttp, one request
// after another on a kept-alive connection), and from one alone, next to a bare loop of the same
// statements (compare BM_UserInfoOverHttp8Clients's answers_per_s with BM_UserInfoStatementsBare/threads:8's
// items_per_second, both run on the same cores). The Lean variants send the same request from a plain
// blocking socket instead of libcurl, so the client takes less of the cores the server shares; the
// BareHttp one answers those clients from the thinnest server there is (a thread per connection, the same
// statements, a canned answer of USER_INFO's size): the least any server pays on this loopback. Password hashing runs at the server's default argon2id cost, so LOGIN shows what a player
// waits. The database is SQLite, or PostgreSQL when RUMMY_TEST_POSTGRES names a server (TestDatabase).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Also the number of accounts created. The benchmarks below without HTTP pick an account by thread
// index, so this must be at least their largest Threads() value, which is 8.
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
    // Built on the first call, and C++ makes other threads wait until that construction ends, so
    // with Threads(8) no thread sees a half-filled account list. Each benchmark calls this before
    // its timed loop, which keeps server start-up and account creation out of the results.
    static BenchServer& getInstance() {
        static BenchServer server;
        return server;
    }

    api::Storage& storage() { return api_.storage(); }
    const api::ApiService& service() const { return api_.service(); }
    const api::ApiSettings& settings() const { return api_.settings(); }
    const std::string& url() const { return url_; }
    int port() const { return api_.port(); }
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

    // The server's own hashing cost and, unless RUMMY_API_THREADS and RUMMY_API_WORKERS say otherwise, its
    // own thread counts.
    static LocalApiServer::Options options() {
        const char* threads = std::getenv("RUMMY_API_THREADS");
        const char* workers = std::getenv("RUMMY_API_WORKERS");
        return {.tokenSecret = "bench-secret-0123456789-abcdefghijklmnop",
                .roomApiKey = "",
                .cheapPasswords = false,
                .threads = threads ? std::atoi(threads) : 0,
                .adjust = [workers](api::ApiSettings& settings) {
                    if (workers) settings.workers = std::atoi(workers);
                }};
    }

    // Must stay declared before url_: members are initialised in this order, and url_ is read from
    // the server that api_ has started.
    LocalApiServer api_;
    std::string url_;
    std::vector<Account> accounts_;
};

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One round trip of a client: true when the answer came and said "OK".
using RoundTrip = std::function<bool()>;
// Makes client number c's round trip, on that client's own thread.
using ClientMaker = std::function<RoundTrip(int c)>;

struct ClientTally {
    std::vector<double> latencies;
    int failures = 0;
    double cpuSeconds = 0;
};

// Runs `count` round trips one after another and records each in microseconds, and the thread's CPU.
void runClient(const ClientMaker& make, int c, int count, ClientTally& tally) {
    const double cpuBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto roundTrip = make(c);
    for (int i = 0; i < count; ++i) {
        const auto started = std::chrono::steady_clock::now();
        if (!roundTrip()) ++tally.failures;
        tally.latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
    }
    tally.cpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
}

// The answers per second, their p50/p99, and the CPU the server (the whole process but the clients)
// and the clients spent per answer.
void runLoad(benchmark::State& state, int perClient, int clientCount, const ClientMaker& make) {
    std::vector<double> all;
    int failures = 0;
    double seconds = 0;
    double processCpu = 0;
    double clientCpu = 0;
    for (auto _ : state) {
        std::vector<ClientTally> tallies(static_cast<std::size_t>(clientCount));
        std::vector<std::thread> clients;
        const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto started = std::chrono::steady_clock::now();
        for (int c = 0; c < clientCount; ++c)
            clients.emplace_back(runClient, std::cref(make), c, perClient,
                                 std::ref(tallies[static_cast<std::size_t>(c)]));
        for (auto& client : clients) client.join();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        processCpu += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        for (const auto& tally : tallies) {
            all.insert(all.end(), tally.latencies.begin(), tally.latencies.end());
            failures += tally.failures;
            clientCpu += tally.cpuSeconds;
        }
    }
    std::sort(all.begin(), all.end());
    const auto at = [&](double q) { return all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))]; };
    const auto answers = static_cast<double>(all.size());
    state.counters["answers_per_s"] = answers / seconds;
    state.counters["p50_ms"] = at(0.50) / 1000.0;
    state.counters["p99_ms"] = at(0.99) / 1000.0;
    state.counters["failures"] = failures;
    state.counters["server_cpu_us"] = (processCpu - clientCpu) * 1e6 / answers;
    state.counters["client_cpu_us"] = clientCpu * 1e6 / answers;
}

engine::HttpRequest userInfoRequest(const Account& account) {
    engine::HttpRequest request;
    request.url = BenchServer::getInstance().url();
    request.fields = {{"TAG", "USER_INFO"}, {"id", account.id}};
    request.headers = {{"Authorization", "Bearer " + account.token}};
    return request;
}

// libcurl, as the app sends it.
ClientMaker curlClients(bool login) {
    return [login](int c) -> RoundTrip {
        const auto& account = BenchServer::getInstance().accounts()[static_cast<std::size_t>(c)];
        engine::HttpRequest request = userInfoRequest(account);
        if (login) {
            request.fields = {{"TAG", "LOGIN"}, {"email", account.email}, {"password", kPassword}};
            request.headers.clear();
        }
        auto http = std::make_shared<webclient::CurlHttp>();
        return [http, request] {
            bool done = false;
            bool ok = false;
            http->post(request, [&](const engine::HttpResponse& response) {
                done = true;
                ok = response.completed && response.body.find("\"status\":\"OK\"") != std::string::npos;
            });
            while (!done) {
                http->poll();
                if (!done) http->wait(5);
            }
            return ok;
        };
    };
}

// A kept-alive HTTP/1.1 connection on a blocking socket that sends one prepared request again and again
// and reads each answer by its Content-Length: next to nothing on the client's side.
class LeanClient {
public:
    LeanClient(int port, std::string request) : request_(std::move(request)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~LeanClient() { ::close(fd_); }
    LeanClient(const LeanClient&) = delete;
    LeanClient& operator=(const LeanClient&) = delete;

    // The answer's body, or nothing when the connection failed.
    std::optional<std::string_view> roundTrip() {
        for (std::size_t sent = 0; sent < request_.size();) {
            const auto n = ::send(fd_, request_.data() + sent, request_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return std::nullopt;
            sent += static_cast<std::size_t>(n);
        }
        in_.erase(0, used_);
        used_ = 0;
        std::size_t headerEnd;
        while ((headerEnd = in_.find("\r\n\r\n")) == std::string::npos)
            if (!receive()) return std::nullopt;
        const auto length = contentLength(std::string_view(in_).substr(0, headerEnd));
        const auto bodyStart = headerEnd + 4;
        while (in_.size() < bodyStart + length)
            if (!receive()) return std::nullopt;
        used_ = bodyStart + length;
        return std::string_view(in_).substr(bodyStart, length);
    }

    // The request USER_INFO's app would send, byte for byte what matters to the server.
    static std::string userInfoRequest(int port, const Account& account) {
        const std::string body = "TAG=USER_INFO&id=" + account.id;
        return "POST /api/index.php HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
               "\r\nAccept: */*\r\nAuthorization: Bearer " + account.token +
               "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    }

private:
    bool receive() {
        char chunk[16 * 1024];
        const auto n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        in_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    static std::size_t contentLength(std::string_view header) {
        std::string lower(header);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto at = lower.find("\r\ncontent-length:");
        return at == std::string::npos ? 0 : std::strtoull(lower.c_str() + at + 17, nullptr, 10);
    }

    int fd_ = -1;
    std::string request_;
    std::string in_;
    std::size_t used_ = 0;
};

ClientMaker leanClients(int port) {
    return [port](int c) -> RoundTrip {
        const auto& account = BenchServer::getInstance().accounts()[static_cast<std::size_t>(c)];
        auto client = std::make_shared<LeanClient>(port, LeanClient::userInfoRequest(port, account));
        return [client] {
            const auto body = client->roundTrip();
            return body && body->find("\"status\":\"OK\"") != std::string_view::npos;
        };
    };
}

void BM_UserInfoOverHttp8Clients(benchmark::State& state) { runLoad(state, 4000, kClients, curlClients(false)); }
BENCHMARK(BM_UserInfoOverHttp8Clients)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// One player's round trip, with the server otherwise idle.
void BM_UserInfoOverHttp1Client(benchmark::State& state) { runLoad(state, 4000, 1, curlClients(false)); }
BENCHMARK(BM_UserInfoOverHttp1Client)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UserInfoOverHttp8LeanClients(benchmark::State& state) {
    runLoad(state, 20000, kClients, leanClients(BenchServer::getInstance().port()));
}
BENCHMARK(BM_UserInfoOverHttp8LeanClients)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UserInfoOverHttp1LeanClient(benchmark::State& state) {
    runLoad(state, 20000, 1, leanClients(BenchServer::getInstance().port()));
}
BENCHMARK(BM_UserInfoOverHttp1LeanClient)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoginOverHttp8Clients(benchmark::State& state) { runLoad(state, 40, kClients, curlClients(true)); }
BENCHMARK(BM_LoginOverHttp8Clients)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The statements USER_INFO needs (the session, the user row, the referrer's name, the winnings not on
// hold) in one read transaction, without HTTP, tokens or JSON: what the server could answer at best on
// this database. The app settings are not read: the server keeps them in memory.
void bareUserInfo(const Account& account) {
    auto& server = BenchServer::getInstance();
    const std::int64_t id = std::stoll(account.id);
    static const std::string userRow =
        "SELECT id, name, email, mobile, password_hash, state, coin_paise, deposit_paise, bonus_paise, r_code, "
        "parent_id, first_payment, status, fcm_token, icard_verify, bank_verify, aadhar_verification, pan_number, "
        "aadhar_number, kyc_name, account_name, account_number, ifsc, bank_document, icard_document, mobile_v, "
        "email_v, prime, image, bank_name, referable, parent_register FROM users WHERE id = $1";
    server.storage().transaction(api::Storage::TransactionKind::Read, [&](api::SqlSession& session) {
        auto open = session.query("SELECT ends_at FROM api_sessions WHERE id = $1 AND user_id = $2 AND ends_at > $3");
        benchmark::DoNotOptimize(
            open.bind(1, account.sessionId).bind(2, id).bind(3, static_cast<std::int64_t>(std::time(nullptr))).step());
        auto user = session.query(userRow);
        benchmark::DoNotOptimize(user.bind(1, id).step() ? user.text(1) : std::string());
        benchmark::DoNotOptimize(api::ReferrerStore::parentName(session, id));
        benchmark::DoNotOptimize(api::LedgerWriter::withdrawable(session, id));
    });
}

void BM_UserInfoStatementsBare(benchmark::State& state) {
    const auto& account = BenchServer::getInstance().accounts()[static_cast<std::size_t>(state.thread_index())];
    for (auto _ : state) bareUserInfo(account);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserInfoStatementsBare)->Threads(1)->Threads(8)->UseRealTime();

// The thinnest HTTP server on this loopback: a thread per connection reading each request by its
// Content-Length, running the bare statements of its connection's account and writing a canned answer as
// long as the real one. What any server of the same statements pays at least for the sockets.
class BareHttpServer {
public:
    explicit BareHttpServer(std::string answerBody) {
        answer_ =
            "HTTP/1.1 200 OK\r\nServer: bare\r\nContent-Type: application/json; charset=utf-8\r\n"
            "Cache-Control: no-store\r\nContent-Length: " +
            std::to_string(answerBody.size()) + "\r\n\r\n" + answerBody;
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), size) != 0 || ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("the bare server cannot listen");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptAll(); });
    }
    ~BareHttpServer() {
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (auto& connection : connections_) connection.join();
        ::close(listener_);
    }
    BareHttpServer(const BareHttpServer&) = delete;
    BareHttpServer& operator=(const BareHttpServer&) = delete;

    int port() const { return port_; }

private:
    void acceptAll() {
        for (std::size_t n = 0;; ++n) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            connections_.emplace_back([this, fd, n] { serve(fd, n % kClients); });
        }
    }

    void serve(int fd, std::size_t client) {
        const auto& account = BenchServer::getInstance().accounts()[client];
        std::string in;
        char chunk[16 * 1024];
        for (;;) {
            std::size_t headerEnd;
            while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
                const auto n = ::recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0) return (void)::close(fd);
                in.append(chunk, static_cast<std::size_t>(n));
            }
            const auto at = in.find("Content-Length: ");
            const auto length = at < headerEnd ? std::strtoull(in.c_str() + at + 16, nullptr, 10) : 0;
            while (in.size() < headerEnd + 4 + length) {
                const auto n = ::recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0) return (void)::close(fd);
                in.append(chunk, static_cast<std::size_t>(n));
            }
            in.erase(0, headerEnd + 4 + length);
            bareUserInfo(account);
            if (::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer_.size()))
                return (void)::close(fd);
        }
    }

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

// The same lean clients against the bare server: the yardstick of BM_UserInfoOverHttp8LeanClients.
void BM_UserInfoBareHttp8LeanClients(benchmark::State& state) {
    auto& server = BenchServer::getInstance();
    const auto& account = server.accounts().front();
    const api::ApiRequest request{"POST", "/api/index.php", "application/x-www-form-urlencoded",
                                  "Bearer " + account.token, "TAG=USER_INFO&id=" + account.id};
    const BareHttpServer bare(server.service().handle(request).body);
    runLoad(state, 20000, kClients, leanClients(bare.port()));
}
BENCHMARK(BM_UserInfoBareHttp8LeanClients)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// USER_INFO through the service (form parsing, token check, statements, JSON) without sockets.
void BM_UserInfoServiceNoSocket(benchmark::State& state) {
    auto& server = BenchServer::getInstance();
    const auto& account = server.accounts()[static_cast<std::size_t>(state.thread_index())];
    // Built once outside the loop, so only the handling is timed. The id consists of digits, so
    // the form body needs no escaping.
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
        // The result is used without a test for an empty one: the email belongs to an account that
        // set-up created.
        const auto user = server.storage().findUserByLogin(email);
        benchmark::DoNotOptimize(hasher.verify(user->passwordHash, kPassword));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoginStatementAndHashBare)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
