#include "tests/support/LocalApiServer.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "server/api/ApiServer.h"
#include "server/api/ApiService.h"
#include "server/api/SqliteStorage.h"

LocalApiServer::LocalApiServer(const Options& options) {
    char pattern[] = "/tmp/rummy-local-api-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("cannot make a folder for the test database");
    folder_ = pattern;
    settings_.tokenSecret = options.tokenSecret;
    settings_.databasePath = folder_ + "/api.sqlite";
    settings_.threads = 2;
    settings_.passwordOpsLimit = 1;
    settings_.passwordMemLimit = 8192;
    settings_.roomHost = options.roomHost;
    settings_.roomPort = options.roomPort;
    settings_.roomApiKey = options.roomApiKey;
    storage_ = std::make_unique<api::SqliteStorage>(settings_.databasePath);
    service_ = std::make_unique<api::ApiService>(settings_, *storage_);
    server_ = std::make_unique<api::ApiServer>(*service_);
    port_ = server_->start();
}

LocalApiServer::~LocalApiServer() {
    stop();
    server_.reset();
    service_.reset();
    storage_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string LocalApiServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/index.php"; }

void LocalApiServer::stop() {
    if (server_) server_->stop();
}
