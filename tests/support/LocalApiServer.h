#pragma once
#include <memory>
#include <string>

#include "server/api/ApiSettings.h"

namespace api {
class ApiServer;
class ApiService;
class SqliteStorage;
}  // namespace api

// Our real web API server in this process on 127.0.0.1, port 0, with a fresh database in a folder of
// its own that goes away with it. Password hashing is set to its cheapest cost so tests stay quick.
class LocalApiServer {
public:
    struct Options {
        std::string tokenSecret;
        std::string roomHost = "127.0.0.1";
        int roomPort = 9933;
        std::string roomApiKey = "room-key-for-tests";
    };

    explicit LocalApiServer(const Options& options);
    ~LocalApiServer();
    LocalApiServer(const LocalApiServer&) = delete;
    LocalApiServer& operator=(const LocalApiServer&) = delete;

    int port() const { return port_; }
    // The endpoint the app posts to.
    std::string url() const;
    const api::ApiSettings& settings() const { return settings_; }
    api::SqliteStorage& storage() { return *storage_; }
    // Stops answering (a test of a server that went away); the destructor also stops it.
    void stop();

private:
    std::string folder_;
    api::ApiSettings settings_;
    std::unique_ptr<api::SqliteStorage> storage_;
    std::unique_ptr<api::ApiService> service_;
    std::unique_ptr<api::ApiServer> server_;
    int port_ = 0;
};
