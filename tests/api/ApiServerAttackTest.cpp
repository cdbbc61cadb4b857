// What one hostile client can do to the web API's transport, tried against the real server on loopback:
// each row is an attack that used to hold up or grow the server, and what the server does now. During
// each, a normal client (from 127.0.0.1; the attacker comes from other loopback addresses) is answered.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/api/ApiSessionStore.h"
#include "server/api/ApiSettings.h"
#include "server/auth/SessionToken.h"
#include "tests/support/LocalApiServer.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kSecret = "attack-test-secret-0123456789-abcdefghij";

// One TCP connection to the server from a chosen loopback address, written and read as raw bytes.
class RawConnection {
public:
    RawConnection(int port, const std::string& from) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    void send(const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    // Whether the server has written something or closed: there is something to read right now.
    bool hasAnswered() {
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

    // One answer, up to the end of its body; empty when the server closes first or says nothing in time.
    std::string answer(std::chrono::milliseconds wait = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!complete()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
            char chunk[16 * 1024];
            const auto n = recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return {};
            read_.append(chunk, static_cast<std::size_t>(n));
        }
        const auto whole = read_;
        read_.clear();
        return whole;
    }

    // Whether the server ends the connection (with or without a word) before the wait is over.
    bool closedByServer(std::chrono::milliseconds wait = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char chunk[4096];
            if (recv(fd_, chunk, sizeof chunk, 0) <= 0) return true;
        }
    }

private:
    bool complete() const {
        const auto end = read_.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        const auto field = read_.find("Content-Length: ");
        if (field == std::string::npos || field > end) return true;
        return read_.size() >= end + 4 + std::stoul(read_.substr(field + 16));
    }

    int fd_;
    bool connected_ = false;
    std::string read_;
};

// A form post to the API; `bodyLength` declares a longer body than `body` when the attacker holds the rest.
std::string formPost(const std::string& body, std::size_t bodyLength = 0) {
    return "POST /api/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(bodyLength ? bodyLength : body.size()) + "\r\n\r\n" + body;
}

std::string signUp(int n) {
    const auto id = std::to_string(n);
    return formPost("TAG=SIGNUP&name=Flood" + id + "&email=flood" + id +
                    "%40example.in&password=pass-word-1&mobile=98" + std::to_string(10000000 + n) + "&refralCode=");
}

// The table offers: a public read every client makes.
const std::string kRead = formPost("TAG=PRE_ROOMS");

bool isOk(const std::string& answer) {
    return answer.rfind("HTTP/1.1 200", 0) == 0 && answer.find("\"status\":\"OK\"") != std::string::npos;
}

bool isBusy(const std::string& answer) {
    return answer.rfind("HTTP/1.1 503", 0) == 0 && answer.find("Retry-After: ") != std::string::npos &&
           answer.find("\"status\":\"FAILED\"") != std::string::npos &&
           answer.find("The server is busy. Please try again in a moment.") != std::string::npos;
}

// Someone else's write transaction on the SQLite file (an operator's tool, say), held while it lives.
class OutsideWriteLock {
public:
    explicit OutsideWriteLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OutsideWriteLock() { release(); }
    OutsideWriteLock(const OutsideWriteLock&) = delete;
    OutsideWriteLock& operator=(const OutsideWriteLock&) = delete;
    bool held() const { return held_; }
    void release() {
        if (db_ != nullptr) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// What each attack needs: the server under attack and the normal client's connection, opened before it.
struct AttackRun {
    LocalApiServer& server;
    RawConnection& normal;

    // The normal client's read is answered as usual.
    void expectNormalAnswered(const char* during) {
        normal.send(kRead);
        EXPECT_TRUE(isOk(normal.answer())) << "the normal client during " << during;
    }
    std::unique_ptr<RawConnection> attacker(const std::string& from = "127.0.0.2") {
        return std::make_unique<RawConnection>(server.port(), from);
    }
};

struct Attack {
    const char* name;
    std::function<void(api::ApiSettings&)> settings;
    bool needsSqlite;
    std::function<void(AttackRun&)> run;
};

// Lets a request the attacker sent reach the server (and a worker) before the next step.
void settle() { std::this_thread::sleep_for(300ms); }

const std::vector<Attack> kAttacks = {
    {"writes waiting for an outside lock hold up no read",
     [](api::ApiSettings& s) {
         s.threads = 1;
         s.workers = 2;
     },
     true,
     [](AttackRun& run) {
         OutsideWriteLock lock(run.server.settings().databasePath);
         ASSERT_TRUE(lock.held());
         // As many writers as there are workers: one address may not keep them all waiting.
         std::vector<std::unique_ptr<RawConnection>> writers;
         for (int i = 0; i < 2; ++i) {
             writers.push_back(run.attacker());
             writers.back()->send(signUp(i));
         }
         settle();
         run.expectNormalAnswered("writes waiting for the lock");
         for (auto& writer : writers) EXPECT_FALSE(writer->hasAnswered()) << "the read waited until a write gave up";
         lock.release();
         for (auto& writer : writers) EXPECT_FALSE(writer->answer().empty());
     }},
    {"requests beyond the queue are answered busy at once",
     [](api::ApiSettings& s) {
         s.threads = 1;
         s.workers = 1;
         s.queueLimit = 4;  // one waiting request per address
     },
     true,
     [](AttackRun& run) {
         OutsideWriteLock lock(run.server.settings().databasePath);
         ASSERT_TRUE(lock.held());
         std::vector<std::unique_ptr<RawConnection>> writers;
         for (int i = 0; i < 3; ++i) {
             writers.push_back(run.attacker());
             writers.back()->send(signUp(i));
             settle();
         }
         EXPECT_TRUE(isBusy(writers[2]->answer()));
         EXPECT_FALSE(writers[0]->hasAnswered()) << "the busy answer waited for the running request";
         lock.release();
         run.expectNormalAnswered("a full queue, once the lock is gone");
     }},
    {"connections from one address beyond its share are refused",
     [](api::ApiSettings& s) { s.maxConnectionsPerAddress = 4; }, false,
     [](AttackRun& run) {
         std::vector<std::unique_ptr<RawConnection>> held;
         for (int i = 0; i < 8; ++i) held.push_back(run.attacker());
         for (int i = 0; i < 4; ++i) {
             held[i]->send(kRead);
             EXPECT_TRUE(isOk(held[i]->answer())) << "connection " << i << " is within the share";
         }
         for (int i = 4; i < 8; ++i) EXPECT_TRUE(held[i]->closedByServer()) << "connection " << i;
         run.expectNormalAnswered("one address holding its share");
     }},
    {"connections beyond the total are refused, open ones keep working",
     [](api::ApiSettings& s) {
         s.maxConnections = 6;
         s.maxConnectionsPerAddress = 4;
     },
     false,
     [](AttackRun& run) {
         std::vector<std::unique_ptr<RawConnection>> held;
         for (int i = 0; i < 4; ++i) held.push_back(run.attacker("127.0.0.2"));
         for (int i = 0; i < 3; ++i) held.push_back(run.attacker("127.0.0.3"));
         EXPECT_FALSE(held[4]->closedByServer(500ms)) << "the sixth connection is within the total";
         EXPECT_TRUE(held[5]->closedByServer());
         EXPECT_TRUE(held[6]->closedByServer());
         run.expectNormalAnswered("the connections at their total");
     }},
    {"bodies beyond what may be in flight are refused before they are read",
     [](api::ApiSettings& s) {
         s.bodiesInFlight = 256 * 1024;
         s.bodyLimit = s.uploadLimit = 128 * 1024;
     },
     false,
     [](AttackRun& run) {
         std::vector<std::unique_ptr<RawConnection>> held;
         for (int i = 0; i < 3; ++i) {
             // Almost the whole body, and the rest never.
             held.push_back(run.attacker("127.0.0.2"));
             held.back()->send(formPost("TAG=PRE_ROOMS&x=" + std::string(99000, 'x'), 100000));
             settle();
         }
         EXPECT_TRUE(isBusy(held[2]->answer())) << "the third body would pass 256 KiB";
         EXPECT_FALSE(held[0]->hasAnswered());
         EXPECT_FALSE(held[1]->hasAnswered());
         run.expectNormalAnswered("two bodies held in flight");
     }},
    {"a body that does not arrive in time is dropped", [](api::ApiSettings& s) { s.bodySeconds = 1; }, false,
     [](AttackRun& run) {
         auto slow = run.attacker();
         slow->send(formPost("TAG=PRE_ROOMS&x=" + std::string(1000, 'x'), 100000));
         run.expectNormalAnswered("a body on its way");
         // One second and one for each 64 KiB declared; before the idle limit of 30 s.
         EXPECT_TRUE(slow->closedByServer(15s));
     }},
};

TEST(ApiServerAttackTest, EachAttackIsHeldOffWhileANormalClientIsServed) {
    for (const auto& attack : kAttacks) {
        SCOPED_TRACE(attack.name);
        LocalApiServer::Options options{kSecret};
        options.adjust = attack.settings;
        LocalApiServer server(options);
        if (attack.needsSqlite && server.settings().databaseBackend != "sqlite") continue;
        RawConnection normal(server.port(), "127.0.0.1");
        ASSERT_TRUE(normal.connected());
        AttackRun run{server, normal};
        run.expectNormalAnswered("nothing");
        attack.run(run);
    }
}

// A write transaction of another storage on the server's database, held open until released: the write
// lock of either database (SQLite's BEGIN IMMEDIATE, PostgreSQL's turn of the writers).
class HeldWrite {
public:
    explicit HeldWrite(const TestDatabase& database) : storage_(database.open()) {
        auto held = held_.get_future();
        holder_ = std::thread([this] {
            storage_->transaction(api::Storage::TransactionKind::Write, [this](api::SqlSession&) {
                held_.set_value();
                released_.get_future().wait();
            });
        });
        held.wait();
    }
    ~HeldWrite() { release(); }
    HeldWrite(const HeldWrite&) = delete;
    HeldWrite& operator=(const HeldWrite&) = delete;
    void release() {
        if (!holder_.joinable()) return;
        released_.set_value();
        holder_.join();
    }

private:
    std::unique_ptr<api::Storage> storage_;
    std::promise<void> held_;
    std::promise<void> released_;
    std::thread holder_;
};

// A signed-in player's own record is a read that waits neither for writes nor for hashing: it is answered
// while the only worker waits for a writer's lock (on the network thread on SQLite, by the readers' own
// workers on PostgreSQL), and one that brings a push token to store waits its turn instead.
TEST(ApiServerAttackTest, APlayersRecordIsReadWhileEveryWorkerWaitsForALock) {
    LocalApiServer::Options options{kSecret};
    options.adjust = [](api::ApiSettings& s) {
        s.threads = 1;
        s.workers = 1;
    };
    LocalApiServer server(options);
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    const auto user = server.storage().createUser({"Reader", "reader@example.in", "9000000001", "x", "READ1", 0, 0});
    const auto session = api::ApiSessionStore(server.storage()).open(user.id, now, 3600);
    const auto token = SessionToken::issue(std::to_string(user.id), now + 3600, kSecret, session.id);
    const auto userInfo = [&](const std::string& extra) {
        const auto body = "TAG=USER_INFO&id=" + std::to_string(user.id) + extra;
        return "POST /api/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
               "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    };

    HeldWrite lock(server.database());
    RawConnection writer(server.port(), "127.0.0.2");
    writer.send(signUp(1));
    settle();
    RawConnection player(server.port(), "127.0.0.1");
    player.send(userInfo(""));
    EXPECT_TRUE(isOk(player.answer()));
    EXPECT_FALSE(writer.hasAnswered()) << "the read waited until the write gave up";
    player.send(userInfo("&token=push-1"));
    settle();
    // Were the push token written on the only network thread, that thread would wait for the lock too.
    RawConnection again(server.port(), "127.0.0.3");
    again.send(userInfo(""));
    EXPECT_TRUE(isOk(again.answer()));
    EXPECT_FALSE(player.hasAnswered()) << "the push token was written outside the workers' queue";
    lock.release();
    EXPECT_TRUE(isOk(player.answer()));
    EXPECT_FALSE(writer.answer().empty());
    EXPECT_EQ(server.storage().findUserById(user.id)->fcmToken, "push-1");
}

}  // namespace
