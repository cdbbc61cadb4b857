/*
 * Builds the web API server in layers (settings, storage, service, server), each made from the one
 * before, and takes them down in reverse.
 */
#include "tests/support/LocalApiServer.h"

#include "server/api/ApiServer.h"
#include "server/api/ApiService.h"

LocalApiServer::LocalApiServer(const Options& options) {
    settings_.tokenSecret = options.tokenSecret;
    database_.nameIn(settings_);
    if (options.threads > 0) settings_.threads = options.threads;
    if (options.cheapPasswords) {
        settings_.passwordOpsLimit = 1;
        settings_.passwordMemLimit = 8192;
    }
    settings_.roomHost = options.roomHost;
    settings_.roomPort = options.roomPort;
    settings_.roomApiKey = options.roomApiKey;
    settings_.serviceKey = options.serviceKey;
    settings_.port = static_cast<std::uint16_t>(options.port);
    // Runs after the options are applied, so it can override them, and before the storage opens,
    // so the storage and service see its changes.
    if (options.adjust) options.adjust(settings_);
    storage_ = database_.open();
    service_ = std::make_unique<api::ApiService>(settings_, *storage_, options.clock);
    server_ = std::make_unique<api::ApiServer>(*service_);
    port_ = server_->start();
}

// Stops the server first, then frees each layer before the one it was given by reference.
LocalApiServer::~LocalApiServer() {
    stop();
    server_.reset();
    service_.reset();
    storage_.reset();
}

std::string LocalApiServer::url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/index.php"; }

std::uint64_t LocalApiServer::acceptedConnections() const { return server_->acceptedConnections(); }

void LocalApiServer::stop() {
    if (server_) server_->stop();
}
