#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/api/ApiSettings.h"
#include "server/api/Storage.h"
#include "tests/support/TestDatabase.h"

namespace api {
class ApiServer;
class ApiService;
}  // namespace api

// Our real web API server in this process on 127.0.0.1, port 0, with a fresh database of its own that goes
// away with it: a SQLite file, or a PostgreSQL database when RUMMY_TEST_POSTGRES names a server
// (TestDatabase). Tests and benchmarks of the server and of the app against it share it.
class LocalApiServer {
public:
    struct Options {
        std::string tokenSecret;
        std::string roomHost = "127.0.0.1";
        int roomPort = 9933;
        std::string roomApiKey = "room-key-for-tests";
        // libsodium's minimum hashing cost keeps the suite quick, under sanitizers too; a benchmark of
        // what a player waits for keeps the server's own cost.
        bool cheapPasswords = true;
        // Worker threads; 0 keeps the server's default of one per core.
        int threads = 2;
        // What the room server settles cash tables with; empty leaves those operations off.
        std::string serviceKey{};
        // 0 picks a free port; a test of a server coming back names the one it had.
        int port = 0;
        // The server's clock (unix seconds); empty keeps the real one. A test of lifetimes moves its own.
        std::function<std::int64_t()> clock{};
        // Changes to the settings before the server starts (a test of a limit makes it small).
        std::function<void(api::ApiSettings&)> adjust{};
    };

    explicit LocalApiServer(const Options& options);
    ~LocalApiServer();
    LocalApiServer(const LocalApiServer&) = delete;
    LocalApiServer& operator=(const LocalApiServer&) = delete;

    int port() const { return port_; }
    // The endpoint the app posts to.
    std::string url() const;
    const api::ApiSettings& settings() const { return settings_; }
    api::Storage& storage() { return *storage_; }
    const TestDatabase& database() const { return database_; }
    const api::ApiService& service() const { return *service_; }
    // Connections accepted so far; shows whether clients reuse theirs.
    std::uint64_t acceptedConnections() const;
    // Stops answering (a test of a server that went away); the destructor also stops it.
    void stop();

private:
    TestDatabase database_;
    api::ApiSettings settings_;
    std::unique_ptr<api::Storage> storage_;
    std::unique_ptr<api::ApiService> service_;
    std::unique_ptr<api::ApiServer> server_;
    int port_ = 0;
};
