/*
 * Writes one settings file, then runs rummy-api-server and rummy-api-admin as child processes on
 * it. The file is written once, in the constructor, so every start shares the same database, token
 * secret and service key, while port 0 lets the port differ. The mutex guards the address, which
 * is emptied before the process is started, killed or stopped and set again once a listening port
 * is known.
 */
#include "tests/money/MoneyServer.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>

#include "server/api/ApiSettings.h"
#include "tests/support/TestDatabase.h"

namespace {

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    // sodium_bin2hex also writes a closing zero, so 24 bytes need 49 characters; pop_back then
    // leaves 48.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
    hex.pop_back();
    return hex;
}

}  // namespace

MoneyServer::MoneyServer(const TemporaryFolder& folder, const TestDatabase& database)
    : folder_(folder), config_(folder.file("api.conf")), serviceKey_(randomHex(24)) {
    if (sodium_init() < 0) return;
    api::ApiSettings settings;
    database.nameIn(settings);
    std::ofstream config(config_);
    config << "listen = 127.0.0.1\nport = 0\nthreads = 8\nstorage = " << settings.databaseBackend
           << "\ndatabase = " << settings.databasePath << "\n";
    if (!settings.postgres.empty()) config << "postgres = " << settings.postgres << "\n";
    config << "token_secret = " << randomHex(24) << "\nservice_key = "
           << serviceKey_
           // libsodium's least hashing cost: the money is tested here, not the sign-ups.
           << "\npassword_opslimit = 1\npassword_memlimit = 8192\nreferral_bonus_paise = 2500\n";
    // The server refuses a file holding its secrets that others may read.
    std::filesystem::permissions(config_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

MoneyServer::~MoneyServer() = default;

bool MoneyServer::start() {
    {
        std::lock_guard lock(mutex_);
        baseUrl_.clear();
    }
    // The new process is built before the old ChildProcess is destroyed by the assignment. The
    // counter also rises for failed starts, giving names api-1, api-2 and so on.
    process_ = std::make_unique<ChildProcess>(RUMMY_API_SERVER_PATH, std::vector<std::string>{"--config", config_},
                                              std::map<std::string, std::string>{},
                                              folder_.file("api-" + std::to_string(++starts_)));
    // Waits without the lock, so baseUrl() answers empty meanwhile instead of blocking. On failure
    // process_ stays, which keeps errors() readable.
    const int port = process_->waitForListeningPort();
    if (port <= 0) return false;
    std::lock_guard lock(mutex_);
    baseUrl_ = "http://127.0.0.1:" + std::to_string(port);
    return true;
}

void MoneyServer::killNow() {
    {
        std::lock_guard lock(mutex_);
        baseUrl_.clear();
    }
    if (process_) process_->killNow();
}

int MoneyServer::stop() {
    {
        std::lock_guard lock(mutex_);
        baseUrl_.clear();
    }
    // -1 means no process was ever created.
    return process_ ? process_->stop() : -1;
}

std::string MoneyServer::baseUrl() const {
    std::lock_guard lock(mutex_);
    return baseUrl_;
}

std::string MoneyServer::errors() const { return process_ ? process_->errors() : std::string(); }

int MoneyServer::admin(const std::vector<std::string>& arguments, std::string* output) const {
    std::vector<std::string> all = {"--config", config_};
    all.insert(all.end(), arguments.begin(), arguments.end());
    int run = 0;
    {
        // Only the run number is taken under the lock: concurrent calls get distinct file names,
        // and the wait of up to 30 seconds doesn't hold up baseUrl().
        std::lock_guard lock(mutex_);
        run = ++adminRuns_;
    }
    ChildProcess tool(RUMMY_API_ADMIN_PATH, all, {}, folder_.file("admin-" + std::to_string(run)));
    const int status = tool.waitForExit(std::chrono::seconds(30));
    if (output) *output = tool.output() + tool.errors();
    return status;
}
